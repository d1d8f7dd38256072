#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace hm {

RoutineScheduler::~RoutineScheduler() {
    for (auto& task : tasks_) {
        if (!task->dead && task->root) task->root.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->owner = owner;
    task->scheduler = this;
    task->root = routine.Release();
    task->root.promise().task = task.get();
    task->current = task->root;
    RoutineTask& ref = *task;
    const uint64_t id = ref.id;  // the entry may be gone after Compact
    byId_[id] = &ref;
    tasks_.push_back(std::move(task));
    ++depth_;
    Resume(ref);
    --depth_;
    if (depth_ == 0) Compact();
    return IsRunning(RoutineHandle{id}) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::Resume(RoutineTask& task) {
    if (task.dead || task.stopped || task.finished) return;
    task.wait = WaitKind::None;
    task.running = true;
    task.current.resume();
    task.running = false;
    if (task.finished) {
        if (auto ex = task.root.promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& e) {
                Log::Error(std::string("A routine ended with an error: ") + e.what());
            } catch (...) {
                Log::Error("A routine ended with an unknown error.");
            }
        }
    }
    if (task.finished || task.stopped) Destroy(task);
}

void RoutineScheduler::Destroy(RoutineTask& task) {
    if (task.dead) return;
    task.dead = true;
    byId_.erase(task.id);
    if (task.root) task.root.destroy();
    task.root = {};
    task.current = {};
    task.predicate = nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto it = byId_.find(handle.id);
    if (it == byId_.end()) return;
    RoutineTask& task = *it->second;
    task.stopped = true;
    // A routine that stops itself (or the routine that started it) is on the stack;
    // its frame goes when it next suspends.
    if (!task.running) Destroy(task);
}

void RoutineScheduler::StopAll(const void* owner) {
    for (auto& task : tasks_) {
        if (task->owner == owner && !task->dead) {
            task->stopped = true;
            if (!task->running) Destroy(*task);
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    auto it = byId_.find(handle.id);
    return it != byId_.end() && !it->second->stopped && !it->second->finished;
}

int RoutineScheduler::CountFor(const void* owner) const {
    return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [owner](const auto& t) {
        return t->owner == owner && !t->dead && !t->stopped && !t->finished;
    }));
}

void RoutineScheduler::RunWaiting(bool (*ready)(const RoutineTask&, const RoutineScheduler&)) {
    ++depth_;
    // Only routines that were waiting when the pass began; those started or re-suspended
    // during the pass wait for the next one.
    std::vector<RoutineTask*> due;
    for (auto& task : tasks_) {
        if (!task->dead && ready(*task, *this)) due.push_back(task.get());
    }
    for (RoutineTask* task : due) {
        if (!task->dead && ready(*task, *this)) Resume(*task);
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::RunFixedStep() {
    RunWaiting([](const RoutineTask& t, const RoutineScheduler&) {
        return t.wait == WaitKind::FixedStep;
    });
}

void RoutineScheduler::RunFrame() {
    RunWaiting([](const RoutineTask& t, const RoutineScheduler& s) {
        switch (t.wait) {
            case WaitKind::NextFrame:
                return true;
            case WaitKind::Seconds:
                return s.ScaledNow() >= t.wakeAt;
            case WaitKind::RealSeconds:
                return s.UnscaledNow() >= t.wakeAt;
            case WaitKind::Until:
                return !t.predicate || t.predicate();
            default:
                return false;
        }
    });

    ++depth_;
    const double now = ScaledNow();
    std::vector<Call*> due;
    for (auto& call : calls_) {
        if (!call->cancelled && now >= call->dueAt) due.push_back(call.get());
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Call* a, const Call* b) { return a->dueAt < b->dueAt; });
    for (Call* call : due) {
        if (call->cancelled) continue;
        if (call->repeat > 0) {
            call->dueAt += call->repeat;
        } else {
            call->cancelled = true;
        }
        auto fn = call->fn;  // the call may cancel itself
        fn();
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::RunEndOfFrame() {
    RunWaiting([](const RoutineTask& t, const RoutineScheduler&) {
        return t.wait == WaitKind::EndOfFrame;
    });
}

CallHandle RoutineScheduler::ScheduleCall(const void* owner, double delaySeconds,
                                          std::function<void()> fn, double repeatSeconds) {
    auto call = std::make_unique<Call>();
    call->id = nextId_++;
    call->owner = owner;
    call->dueAt = ScaledNow() + std::max(0.0, delaySeconds);
    call->repeat = repeatSeconds;
    call->fn = std::move(fn);
    const uint64_t id = call->id;
    calls_.push_back(std::move(call));
    return CallHandle{id};
}

void RoutineScheduler::CancelCall(CallHandle handle) {
    for (auto& call : calls_) {
        if (call->id == handle.id) call->cancelled = true;
    }
}

void RoutineScheduler::CancelCalls(const void* owner) {
    for (auto& call : calls_) {
        if (call->owner == owner) call->cancelled = true;
    }
}

bool RoutineScheduler::IsCallPending(CallHandle handle) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const auto& c) { return c->id == handle.id && !c->cancelled; });
}

void RoutineScheduler::Compact() {
    std::erase_if(tasks_, [](const auto& t) { return t->dead; });
    std::erase_if(calls_, [](const auto& c) { return c->cancelled; });
}

}  // namespace hm
