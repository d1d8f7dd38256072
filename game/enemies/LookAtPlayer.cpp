/*
 * Trigger contacts with the player's layer set or clear InTrigger, and while it is set each
 * physics step turns the target object towards the player object.
 */
#include "game/enemies/LookAtPlayer.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Layers.h"

namespace game {

HM_REGISTER_TYPE(LookAtPlayer)

void LookAtPlayer::Reflect(hm::TypeBuilder<LookAtPlayer>& type) {
    type.Describe("Turns an object to face the player while the player is inside the volume.");
    type.Field("m_TargetObject", &LookAtPlayer::m_TargetObject, "The object that turns");
    type.Field("m_PlayerObject", &LookAtPlayer::m_PlayerObject, "What it looks at: the player");
    type.State("InTrigger", &LookAtPlayer::InTrigger, "The player is inside the volume");
}

void LookAtPlayer::OnTriggerEnter(hm::Collider& other) {
    // The layer decides who counts as the player here, not m_PlayerObject, so the two have to be
    // set up to match.
    if (other.Owner().Layer() == Layers::kPlayer && IsActiveAndEnabled()) InTrigger = true;
}

void LookAtPlayer::OnTriggerExit(hm::Collider& other) {
    if (other.Owner().Layer() == Layers::kPlayer && IsActiveAndEnabled()) InTrigger = false;
}

void LookAtPlayer::FixedUpdate() {
    if (!InTrigger) return;
    hm::SceneObject* target = m_TargetObject.Get();
    hm::SceneObject* player = m_PlayerObject.Get();
    // If either object is missing, the target keeps its last rotation.
    if (!target || !player) return;
    hm::Transform& t = target->GetTransform();
    // The height difference is kept, so the target also tilts up or down towards the player.
    const hm::Vec3 to = player->GetTransform().Position() - t.Position();
    t.SetRotation(hm::LookRotation(to, hm::kVecUp));
}

}  // namespace game
