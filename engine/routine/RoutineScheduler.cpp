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
    owned_[owner].tasks.push_back(&ref);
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
    ++deadTasks_;
    byId_.erase(task.id);
    if (auto it = owned_.find(task.owner); it != owned_.end()) {
        std::erase(it->second.tasks, &task);
        if (it->second.tasks.empty() && it->second.calls.empty()) owned_.erase(it);
    }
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
    auto it = owned_.find(owner);
    if (it == owned_.end()) return;
    // Destroy takes tasks off the owner's list (and may drop the list): work on a copy, in
    // start order as before. Owners rarely have more than a few routines.
    RoutineTask* small[8];
    std::vector<RoutineTask*> large;
    const std::vector<RoutineTask*>& list = it->second.tasks;
    const size_t count = list.size();
    RoutineTask** tasks = small;
    if (count > std::size(small)) {
        large = list;
        tasks = large.data();
    } else {
        std::copy(list.begin(), list.end(), small);
    }
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& task = *tasks[i];
        if (task.dead) continue;
        task.stopped = true;
        if (!task.running) Destroy(task);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    auto it = byId_.find(handle.id);
    return it != byId_.end() && !it->second->stopped && !it->second->finished;
}

int RoutineScheduler::CountFor(const void* owner) const {
    auto it = owned_.find(owner);
    if (it == owned_.end()) return 0;
    const auto& tasks = it->second.tasks;
    return static_cast<int>(std::count_if(tasks.begin(), tasks.end(), [](const RoutineTask* t) {
        return !t->dead && !t->stopped && !t->finished;
    }));
}

void RoutineScheduler::RunWaiting(bool (*ready)(const RoutineTask&, const RoutineScheduler&)) {
    ++depth_;
    // Only routines that were waiting when the pass began; those started or re-suspended
    // during the pass wait for the next one.
    std::vector<RoutineTask*> due;
    due.swap(dueTasks_);  // a nested pass (none is known) would start from an empty list
    due.clear();
    for (auto& task : tasks_) {
        if (!task->dead && ready(*task, *this)) due.push_back(task.get());
    }
    for (RoutineTask* task : due) {
        if (!task->dead && ready(*task, *this)) Resume(*task);
    }
    due.swap(dueTasks_);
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
    due.swap(dueCalls_);
    due.clear();
    for (auto& call : calls_) {
        if (!call->cancelled && now >= call->dueAt) due.push_back(call.get());
    }
    // Stable: calls due at the same time run in the order they were scheduled.
    std::stable_sort(due.begin(), due.end(),
                     [](const Call* a, const Call* b) { return a->dueAt < b->dueAt; });
    for (Call* call : due) {
        if (call->cancelled) continue;
        if (call->repeat > 0) {
            call->dueAt += call->repeat;
        } else {
            Cancel(*call);
        }
        // A call that cancels itself stays listed (and its function alive) until the pass
        // is over.
        call->fn();
    }
    due.swap(dueCalls_);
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
    callsById_[id] = call.get();
    owned_[owner].calls.push_back(call.get());
    calls_.push_back(std::move(call));
    return CallHandle{id};
}

void RoutineScheduler::Cancel(Call& call) {
    if (call.cancelled) return;
    call.cancelled = true;
    ++cancelledCalls_;
    callsById_.erase(call.id);
    if (auto it = owned_.find(call.owner); it != owned_.end()) {
        std::erase(it->second.calls, &call);
        if (it->second.tasks.empty() && it->second.calls.empty()) owned_.erase(it);
    }
}

void RoutineScheduler::CancelCall(CallHandle handle) {
    if (auto it = callsById_.find(handle.id); it != callsById_.end()) Cancel(*it->second);
}

void RoutineScheduler::CancelCalls(const void* owner) {
    auto it = owned_.find(owner);
    if (it == owned_.end()) return;
    // Cancel takes each call off the list (and the last one drops the list).
    while (it != owned_.end() && !it->second.calls.empty()) {
        Cancel(*it->second.calls.back());
        it = owned_.find(owner);
    }
}

bool RoutineScheduler::IsCallPending(CallHandle handle) const {
    return callsById_.count(handle.id) > 0;
}

void RoutineScheduler::Compact() {
    // Only when something ended: a pass over live entries alone costs nothing here.
    if (deadTasks_ > 0) {
        std::erase_if(tasks_, [](const auto& t) { return t->dead; });
        deadTasks_ = 0;
    }
    if (cancelledCalls_ > 0) {
        std::erase_if(calls_, [](const auto& c) { return c->cancelled; });
        cancelledCalls_ = 0;
    }
}

}  // namespace hm
