/*
 * Turns the player's entry into a save request through SaveManager's static interface.
 */
#include "game/save/TriggerSave.h"

#include "engine/scene/SceneObject.h"
#include "game/save/SaveManager.h"
#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerSave)

void TriggerSave::Reflect(hm::TypeBuilder<TriggerSave>& type) {
    type.Describe(
        "Save volume: the player entering saves the game, then it deactivates its own object.");
}

void TriggerSave::OnTriggerEnter(hm::Collider& other) {
    if (!TriggerRules::IsPlayer(other) || !IsActiveAndEnabled()) return;
    if (GetTime().TimeSinceStart() - SaveManager::TimeLoad > SaveManager::kVolumeQuietSeconds) {
        SaveManager::Save();
    }
    // Runs even when the quiet period held the save back, so that entry uses up the volume too.
    Owner().SetActive(false);
}

}  // namespace game
