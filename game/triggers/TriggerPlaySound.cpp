/*
 * Plays one clip at the volume's position on the first entry that passes the shared guard, then
 * switches the volume off.
 */
#include "game/triggers/TriggerPlaySound.h"

#include "game/core/GameManager.h"
#include "game/core/Layers.h"
#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerPlaySound)

void TriggerPlaySound::Reflect(hm::TypeBuilder<TriggerPlaySound>& type) {
    type.Describe(
        "Once-only: plays a sound at its own position when a collider tagged Player enters.");
    type.Field("m_Sound", &TriggerPlaySound::m_Sound,
               "The clip, played through the positional source.");
}

void TriggerPlaySound::OnTriggerEnter(hm::Collider& other) {
    // This volume tells the player by the tag, not by the layer.
    if (!TriggerRules::GuardedEntry(*this, other.Owner().CompareTag(kPlayerTag))) {
        return;
    }
    GameManager::PlaySoundAtPosition(m_Sound, 1, GetTransform().Position());
    // This is what makes it once-only: with its object inactive the volume fails the enabled test
    // in GuardedEntry, so a further entry plays nothing.
    Owner().SetActive(false);
}

}  // namespace game
