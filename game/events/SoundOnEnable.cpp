/*
 * Plays one clip at full volume where its object stands on each switching on, except early in the
 * scene.
 */
#include "game/events/SoundOnEnable.h"

#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"

namespace game {

HM_REGISTER_TYPE(SoundOnEnable)

void SoundOnEnable::Reflect(hm::TypeBuilder<SoundOnEnable>& type) {
    type.Describe(
        "Plays a sound at its position when switched on after the scene's first 3 seconds.");
    type.Field("m_Sound", &SoundOnEnable::m_Sound, "The clip, on the positional source.");
}

void SoundOnEnable::OnEnable() {
    // The guard is inclusive: at exactly 3 seconds it is still silent. It has no override field.
    if (GlobalManager::TimeStartScene <= kStartGuardSeconds || !m_Sound) return;
    GameManager::PlaySoundAtPosition(m_Sound, 1, GetTransform().Position());
}

}  // namespace game
