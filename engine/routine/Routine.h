#pragma once
// Timed routines: C++20 coroutines that wait between their steps.
//
//   Routine CShowNewTask(std::string name) {
//       co_await Wait::Seconds(2);
//       ...
//   }
//   StartRoutine(CShowNewTask("task1"));
//
// A Routine does nothing until it is started by a RoutineScheduler (through its owning
// component); it then runs at once up to its first wait. A routine may also await another
// Routine, which then runs to its end before the outer one goes on.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace hm {

class RoutineScheduler;
struct RoutineTask;

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, FixedStep, Until };

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;     // set when started
        std::coroutine_handle<> parent;  // the routine awaiting this one, if any
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const;  // passes on what the inner routine threw

private:
    Handle handle_;
};

// Identifies a started routine; stays harmless after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// What a routine waits for. Created by the Wait:: functions and awaited.
struct WaitAwaiter {
    WaitKind kind = WaitKind::None;
    double amount = 0;
    // Handed to the task when awaited (the awaiter is a temporary of the co_await).
    mutable std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

namespace Wait {
// Seconds of scaled time; stands still while the time scale is 0.
inline WaitAwaiter Seconds(double seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
// Seconds of unscaled time.
inline WaitAwaiter RealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
inline WaitAwaiter FixedStep() {
    return {WaitKind::FixedStep, 0, {}};
}
// Checked once per frame, with the next-frame routines.
inline WaitAwaiter Until(std::function<bool()> predicate) {
    return {WaitKind::Until, 0, std::move(predicate)};
}
}  // namespace Wait

}  // namespace hm
