#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

namespace hm {

// A started routine. The scheduler owns it until it ends or is stopped.
struct RoutineTask {
    uint64_t id = 0;
    const void* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> current;  // the innermost routine, the one to resume
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    std::function<bool()> predicate;
    bool finished = false;  // reached its end
    bool stopped = false;   // stopped from outside; its frame goes at the next safe point
    bool running = false;   // on the call stack right now
    bool dead = false;      // frame destroyed, entry awaiting removal
};

struct CallHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Runs the routines and the scheduled calls of one world at the points of the frame loop.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait. Returns an empty handle if it ended there.
    RoutineHandle Start(const void* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const void* owner);
    bool IsRunning(RoutineHandle handle) const;
    int CountFor(const void* owner) const;

    // Calls `fn` after `delaySeconds` of scaled time, then every `repeatSeconds` if > 0.
    CallHandle ScheduleCall(const void* owner, double delaySeconds, std::function<void()> fn,
                            double repeatSeconds = 0);
    void CancelCall(CallHandle handle);
    void CancelCalls(const void* owner);
    bool IsCallPending(CallHandle handle) const;

    // Loop points.
    void RunFixedStep();   // routines waiting for the physics step
    void RunFrame();       // next-frame, seconds and predicate routines; scheduled calls
    void RunEndOfFrame();  // routines waiting for the end of the frame

    // Used by the awaiters.
    double ScaledNow() const { return time_.TimeAsDouble(); }
    double UnscaledNow() const { return time_.UnscaledTimeAsDouble(); }

private:
    struct Call {
        uint64_t id;
        const void* owner;
        double dueAt;
        double repeat;
        std::function<void()> fn;
        bool cancelled = false;
    };
    // What one owner has started and scheduled, so that stopping an owner's work costs
    // what it has, not what everybody has.
    struct Owned {
        std::vector<RoutineTask*> tasks;
        std::vector<Call*> calls;
    };

    void Resume(RoutineTask& task);
    void Destroy(RoutineTask& task);
    void Cancel(Call& call);
    void RunWaiting(bool (*ready)(const RoutineTask&, const RoutineScheduler&));
    void Compact();

    const Time& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;  // in start order
    std::unordered_map<uint64_t, RoutineTask*> byId_;
    std::vector<std::unique_ptr<Call>> calls_;  // in scheduling order
    std::unordered_map<uint64_t, Call*> callsById_;
    std::unordered_map<const void*, Owned> owned_;
    // Kept between passes so that a frame's passes allocate nothing.
    std::vector<RoutineTask*> dueTasks_;
    std::vector<Call*> dueCalls_;
    uint64_t nextId_ = 1;
    int depth_ = 0;              // nesting of passes; entries are removed only at depth 0
    size_t deadTasks_ = 0;       // destroyed, still listed
    size_t cancelledCalls_ = 0;  // cancelled, still listed
};

}  // namespace hm
