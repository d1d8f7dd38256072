/*
 * Hands the target's world position and rotation to PlayerController when the player enters, and
 * retires afterwards if it is set to act once. A volume that is not once-only teleports on each
 * entry.
 */
#include "game/triggers/TriggerTeleport.h"

#include "game/player/PlayerController.h"
#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerTeleport)

void TriggerTeleport::Reflect(hm::TypeBuilder<TriggerTeleport>& type) {
    type.Describe(
        "Teleports the player to m_Target's world position and rotation when the player enters.");
    type.Field("m_Target", &TriggerTeleport::m_Target, "Where the player goes.");
    type.Field("m_IsOnce", &TriggerTeleport::m_IsOnce,
               "Deactivate the volume's own object after acting.");
}

void TriggerTeleport::OnTriggerEnter(hm::Collider& other) {
    hm::SceneObject* target = m_Target.Get();
    // No scene-start guard: a teleport volume works from the first frame.
    if (!target || !IsActiveAndEnabled() || !TriggerRules::IsPlayer(other)) return;
    PlayerController::Teleport(target->GetTransform().Position(),
                               target->GetTransform().Rotation());
    // Reached only after a teleport: an entry with no target or by something else returns earlier
    // and does not use up the single go.
    if (m_IsOnce) Owner().SetActive(false);
}

}  // namespace game
