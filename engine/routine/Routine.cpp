/*
 * Runs nested routines like calls, with the task's current handle on the innermost one. Awaiting a
 * child links it to its parent and their task and starts it; its end resumes the parent, or marks
 * the task finished when there is none. A wait records its kind and wake time on the task.
 */
#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"

namespace hm {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.task) p.task->current = p.parent;
        // Returning the handle resumes the parent without deepening the stack.
        return p.parent;
    }
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        // Emptying the source leaves one owner, so the frame is destroyed once.
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    promise_type& child = handle_.promise();
    child.task = awaiting.promise().task;
    child.parent = awaiting;
    if (child.task) child.task->current = handle_;
    return handle_;
}

void Routine::await_resume() const {
    // A child's exception surfaces in the parent, at its co_await.
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    task->current = h;
    task->wait = kind;
    task->predicate = std::move(predicate);
    switch (kind) {
        case WaitKind::Seconds:
            task->wakeAt = task->scheduler->ScaledNow() + amount;
            break;
        case WaitKind::RealSeconds:
            task->wakeAt = task->scheduler->UnscaledNow() + amount;
            break;
        default:
            task->wakeAt = 0;
            break;
    }
}

}  // namespace hm
