/*
 * Applies a set of effects when the player enters a volume and can take the object switching back
 * later. OnTriggerEnter filters the entry, calls Run, and for a repeatable volume with a delay
 * starts CStop, which waits and then calls Stop. Calling Run directly starts no timed undo.
 */
#include "game/triggers/TriggerActivator.h"

#include "game/core/GameManager.h"
#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerActivator)

void TriggerActivator::Reflect(hm::TypeBuilder<TriggerActivator>& type) {
    type.Describe(
        "Switches objects, runs an event list and shows a dialog line when the player enters.");
    type.Field("m_ActivateObject", &TriggerActivator::m_ActivateObject, "Activated on entry.");
    type.Field("m_DeActivateObject", &TriggerActivator::m_DeActivateObject,
               "Deactivated on entry.");
    type.Field("EnterEvents", &TriggerActivator::EnterEvents, "Invoked on entry, in order.");
    type.Field("m_MessageText", &TriggerActivator::m_MessageText,
               "Language key of a dialog line shown on entry.");
    type.Field("m_InvertInSeconds", &TriggerActivator::m_InvertInSeconds,
               "Seconds after the latest entry at which the switching is undone; 0 never "
               "(repeatable volumes only).");
    type.Field("m_IsOnceActivator", &TriggerActivator::m_IsOnceActivator,
               "Deactivate the volume's own object after acting.");
    type.Operation("Run", &TriggerActivator::Run, "The entry effects.");
    type.Operation("Stop", &TriggerActivator::Stop, "Undoes the object switching.");
}

void TriggerActivator::OnTriggerEnter(hm::Collider& other) {
    if (!TriggerRules::GuardedPlayerEntry(*this, other)) return;
    Run();
    // A once-only volume has just switched itself off, so it has no routine to undo with.
    if (m_InvertInSeconds > 0.0001f && !m_IsOnceActivator) {
        // Each entry restarts the wait: with 5 s set, entries at 0 s and 3 s undo the switching at
        // 8 s, not at 5 s.
        StopRoutine(coroutine);
        coroutine = StartRoutine(CStop());
    }
}

void TriggerActivator::Run() {
    if (auto* o = m_ActivateObject.Get()) o->SetActive(true);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(false);
    EnterEvents.Invoke();
    if (!m_MessageText.empty()) GameManager::ShowDialogText(m_MessageText, true);
    // Last, so the switching, the events and the dialog call are done before the volume goes
    // inactive.
    if (m_IsOnceActivator) Owner().SetActive(false);
}

// Sets the opposite fixed states rather than restoring remembered ones; the events and the dialog
// line are not undone.
void TriggerActivator::Stop() {
    if (auto* o = m_ActivateObject.Get()) o->SetActive(false);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(true);
}

hm::Routine TriggerActivator::CStop() {
    co_await hm::Wait::Seconds(m_InvertInSeconds);
    Stop();
}

}  // namespace game
