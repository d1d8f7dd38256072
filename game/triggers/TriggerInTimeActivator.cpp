/*
 * Measures a stay from the moment of entry and then switches two objects once. OnTriggerEnter
 * records the time in timer, and OnTriggerStay compares it with the clock each time it is called.
 * There is no exit handler: leaving stops the stay calls, and the next accepted entry overwrites
 * the time.
 */
#include "game/triggers/TriggerInTimeActivator.h"

#include "engine/core/Log.h"
#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerInTimeActivator)

void TriggerInTimeActivator::Reflect(hm::TypeBuilder<TriggerInTimeActivator>& type) {
    type.Describe(
        "Once-only: switches two objects after the player has stayed inside m_Time seconds.");
    type.Field("m_Time", &TriggerInTimeActivator::m_Time, "Seconds the player must stay inside.");
    type.Field("m_ActivateObject", &TriggerInTimeActivator::m_ActivateObject,
               "Activated when the time is up.");
    type.Field("m_DeActivateObject", &TriggerInTimeActivator::m_DeActivateObject,
               "Deactivated when the time is up.");
    type.State("timer", &TriggerInTimeActivator::timer, "Scaled time of the last entry.");
}

void TriggerInTimeActivator::OnTriggerEnter(hm::Collider& other) {
    if (!TriggerRules::GuardedPlayerEntry(*this, other)) return;
    timer = GetTime().TimeSinceStart();
}

void TriggerInTimeActivator::OnTriggerStay(hm::Collider& other) {
    if (!Owner().ActiveInHierarchy() || !TriggerRules::IsPlayer(other) || !IsActiveAndEnabled())
        return;
    // timer stays at 0 until an entry was recorded, which cannot happen in the first 3 s.
    if (timer <= 3) return;
    // The stay must exceed m_Time: with 10 s and an entry at 20 s, a call at 30 s still returns
    // and the first one after it acts.
    if (GetTime().TimeSinceStart() - timer <= m_Time) return;
    if (auto* o = m_ActivateObject.Get()) o->SetActive(true);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(false);
    // Makes this once-only: the ActiveInHierarchy test above turns back a stay call that still
    // arrives.
    Owner().SetActive(false);
    hm::Log::Info("TriggerInTimeActivator.OnTriggerStay()");
}

}  // namespace game
