/*
 * Adds up the physics time that one chosen object spends in the volume and completes when the
 * total reaches m_WaitSec. Entry shows the bar, each stay step adds a share to m_Value, and the
 * step that fills it calls Complete. Exit and disabling both hide the bar and stop the sound, but
 * leave m_Value alone, so a later visit resumes where the last one ended.
 */
#include "game/triggers/TriggerObjectWait.h"

#include <algorithm>

#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerObjectWait)

void TriggerObjectWait::Reflect(hm::TypeBuilder<TriggerObjectWait>& type) {
    type.Describe(
        "Completes once m_Object has spent m_WaitSec in all inside, with a progress bar and a "
        "working sound while it is there.");
    type.Field("m_ActivateObject", &TriggerObjectWait::m_ActivateObject,
               "Activated on completion.");
    type.Field("m_DeActivateObject", &TriggerObjectWait::m_DeActivateObject,
               "Deactivated on completion.");
    type.Field("EnterEvents", &TriggerObjectWait::EnterEvents, "Invoked on completion.");
    type.Field("m_Object", &TriggerObjectWait::m_Object, "The object that must stay inside.")
        .Required();
    type.Field("m_ProgressBar", &TriggerObjectWait::m_ProgressBar,
               "Shows the progress while the object is inside.");
    type.Field("m_WorkSound", &TriggerObjectWait::m_WorkSound,
               "Played on the player's source while the object is inside.");
    type.Field("m_Value", &TriggerObjectWait::m_Value, "Progress, 0 to 1; kept when it leaves.");
    type.Field("m_WaitSec", &TriggerObjectWait::m_WaitSec,
               "Seconds the object must spend inside (1 once the player is immortal).");
    type.Field("m_Message", &TriggerObjectWait::m_Message,
               "Language key of the hint shown on completion.");
    type.Operation("Complete", &TriggerObjectWait::Complete, "The completion effects.");
}

// Compares the collider's owner by identity. With m_Object unset nothing matches, so no progress
// is made.
bool TriggerObjectWait::IsAwaited(const hm::Collider& other) const {
    const hm::SceneObject* awaited = m_Object.Get();
    return awaited && &other.Owner() == awaited;
}

void TriggerObjectWait::ShowBar(bool shown) {
    if (hm::Slider* bar = m_ProgressBar.Get()) bar->Owner().SetActive(shown);
}

// Stops the player's source only if this volume has a clip of its own; a volume without one must
// not cut off another sound.
void TriggerObjectWait::StopWorkSound() {
    if (m_WorkSound) PlayerController::StopSound();
}

void TriggerObjectWait::OnTriggerEnter(hm::Collider& other) {
    if (TriggerRules::SceneJustStarted()) return;
    if (IsAwaited(other)) ShowBar(true);
    const PlayerController* player = PlayerController::Instance.Get();
    // Shortens only what is left: at m_Value 0.5 with a 5 s wait 2.5 s remained, now 0.5 s does.
    if (player && player->IsImmortal()) m_WaitSec = kImmortalWaitSeconds;
}

void TriggerObjectWait::OnTriggerStay(hm::Collider& other) {
    // The first test keeps Complete from running again on later steps once the progress is full.
    if (m_Value >= 1 || !IsAwaited(other)) return;
    // Starts only on a silent source, so the sound repeats back to back.
    if (m_WorkSound) PlayerController::PlaySound(m_WorkSound, 0.5f, false);
    // Each fixed step adds its share of the wait: a 0.02 s step of 5 s adds 0.004, so about 250
    // steps fill the bar. m_WaitSec must be positive.
    m_Value += GetTime().FixedDeltaTime() / m_WaitSec;
    if (hm::Slider* bar = m_ProgressBar.Get()) bar->SetValue(std::clamp(m_Value, 0.0f, 1.0f));
    if (m_Value >= 1) {
        // Removes the overshoot of the last step before the events can read the value.
        m_Value = 1;
        Complete();
    }
}

void TriggerObjectWait::OnTriggerExit(hm::Collider& other) {
    if (TriggerRules::SceneJustStarted() || !IsAwaited(other)) return;
    ShowBar(false);
    StopWorkSound();
}

// Complete does not hide the bar itself; this does it when the volume's object is deactivated with
// the awaited object still inside.
void TriggerObjectWait::OnDisable() {
    ShowBar(false);
    StopWorkSound();
}

void TriggerObjectWait::Complete() {
    if (auto* o = m_ActivateObject.Get()) o->SetActive(true);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(false);
    if (!m_Message.empty()) {
        GameManager::ShowHintText(m_Message, GameManager::kHintSeconds, true, true);
    }
    StopWorkSound();
    EnterEvents.Invoke();
    // Comes last, so the events are invoked while the volume is still active.
    Owner().SetActive(false);
}

}  // namespace game
