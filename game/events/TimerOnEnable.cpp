/*
 * Delays a switch of two objects with a routine: OnEnable starts CRun, which waits and then calls
 * Run. Run is also registered as an operation, so the effect can be had without the wait; it
 * doesn't touch the stored routine handle.
 */
#include "game/events/TimerOnEnable.h"

namespace game {

HM_REGISTER_TYPE(TimerOnEnable)

void TimerOnEnable::Reflect(hm::TypeBuilder<TimerOnEnable>& type) {
    type.Describe(
        "Switches two objects m_TimeSeconds after being switched on; switching it off first "
        "cancels that.");
    type.Field("m_TimeSeconds", &TimerOnEnable::m_TimeSeconds,
               "Delay after being enabled, s of scaled time.");
    type.Field("m_ActivateObject", &TimerOnEnable::m_ActivateObject, "Activated after the delay.");
    type.Field("m_DeActivateObject", &TimerOnEnable::m_DeActivateObject,
               "Deactivated after the delay.");
    type.Field("m_DeactivateSelf", &TimerOnEnable::m_DeactivateSelf,
               "Deactivate its own object after acting.");
    type.Operation("Run", &TimerOnEnable::Run, "The delayed effect, at once.");
}

void TimerOnEnable::OnEnable() {
    // No start guard: a timer active at load counts from the start of the scene.
    StopRoutine(coroutine);
    // The handle is kept so that the next enabling can stop this countdown before starting its
    // own.
    coroutine = StartRoutine(CRun());
}

hm::Routine TimerOnEnable::CRun() {
    co_await hm::Wait::Seconds(m_TimeSeconds);
    Run();
}

void TimerOnEnable::Run() {
    if (auto* o = m_ActivateObject.Get()) o->SetActive(true);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(false);
    // Comes last, so both objects are already switched when this one goes inactive.
    if (m_DeactivateSelf) Owner().SetActive(false);
}

}  // namespace game
