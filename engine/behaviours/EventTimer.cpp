/*
 * Runs the countdown as a routine that waits, invokes the event list and then either ends or waits
 * again. Enabling starts it afresh and disabling stops it, so a partly elapsed delay is not
 * resumed.
 */
#include "engine/behaviours/EventTimer.h"

namespace hm {

HM_REGISTER_TYPE(EventTimer)

void EventTimer::Reflect(TypeBuilder<EventTimer>& type) {
    type.Describe("Invokes an event list after a delay, optionally again at an interval.");
    type.Field("m_Delay", &EventTimer::m_Delay,
               "Seconds of scaled time from enabling to the first call.");
    type.Field("m_Interval", &EventTimer::m_Interval,
               "Seconds between further calls; 0 for one call.");
    type.Field("m_Repeat", &EventTimer::m_Repeat, "Number of calls in all; 0 for no limit.");
    type.Field("m_OnTime", &EventTimer::m_OnTime, "The calls made each time.");
    type.State("fired", &EventTimer::fired, "Calls made so far.");
    type.Operation("Restart", &EventTimer::Restart, "Starts the countdown again.");
}

void EventTimer::OnEnable() {
    Restart();
}

void EventTimer::OnDisable() {
    StopRoutine(routine_);
}

void EventTimer::Restart() {
    // The old routine must stop first, or two countdowns would run side by side.
    StopRoutine(routine_);
    fired = 0;
    if (IsActiveAndEnabled()) routine_ = StartRoutine(Run());
}

Routine EventTimer::Run() {
    co_await Wait::Seconds(m_Delay);
    for (;;) {
        // Counted before the calls, so that they see a number including this one.
        ++fired;
        m_OnTime.Invoke();
        // Delay 1, interval 2 and repeat 3 fire at about 1, 3 and 5 seconds. Without a positive
        // interval the first call is also the last, even when the repeat is 0.
        if ((m_Repeat > 0 && fired >= m_Repeat) || m_Interval <= 0) co_return;
        co_await Wait::Seconds(m_Interval);
    }
}

}  // namespace hm
