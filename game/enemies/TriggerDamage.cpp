/*
 * Hurts the player from the stay callback, using lastDamage as the clock between hits. Leaving the
 * volume does not reset that clock, so stepping out and back in gains no early hit.
 */
#include "game/enemies/TriggerDamage.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Layers.h"
#include "game/player/PlayerController.h"

namespace game {

HM_REGISTER_TYPE(TriggerDamage)

void TriggerDamage::Reflect(hm::TypeBuilder<TriggerDamage>& type) {
    type.Describe("A volume that hurts the player standing in it, at most once per interval.");
    type.Field("m_Damage", &TriggerDamage::m_Damage, "Health taken from the player per hit");
    type.Field("m_DamageFreq", &TriggerDamage::m_DamageFreq, "Minimum seconds between hits");
    type.State("lastDamage", &TriggerDamage::lastDamage, "Time of the last hit; -1: none yet");
}

void TriggerDamage::OnTriggerStay(hm::Collider& other) {
    if (other.Owner().Layer() != Layers::kPlayer) return;
    const float t = GetTime().TimeSinceStart();
    // The -1 test makes the first hit immediate even with a long interval: at 2 s with
    // m_DamageFreq 5, the difference of 3 alone would refuse it.
    if (lastDamage == -1 || t - lastDamage > m_DamageFreq) {
        PlayerController::SetDamage(m_Damage);
        lastDamage = t;
    }
}

}  // namespace game
