/*
 * Turns collisions into hit sounds: OnCollisionEnter filters by speed, has SetRandomClip choose,
 * then plays the choice at the object's position. The order of m_HitSounds is itself the memory of
 * what was chosen last, so the list is reshuffled at run time.
 */
#include "game/events/RigidbodySounds.h"

#include <algorithm>

#include "game/core/GameManager.h"
#include "game/events/PlatformRandom.h"

namespace game {

HM_REGISTER_TYPE(RigidbodySounds)

void RigidbodySounds::Reflect(hm::TypeBuilder<RigidbodySounds>& type) {
    type.Describe(
        "Plays a hit sound when the body hits something at 0.5 m/s or more, louder the "
        "harder, never the same clip twice in a row.");
    type.Field("m_HitSounds", &RigidbodySounds::m_HitSounds, "Hit sounds; at least two.");
    type.State("clip", &RigidbodySounds::clip, "The clip chosen last.");
    type.Operation("SetRandomClip", &RigidbodySounds::SetRandomClip, "Picks the next hit sound");
}

void RigidbodySounds::OnCollisionEnter(const hm::Collision& collision) {
    const float v = hm::Magnitude(collision.relativeVelocity);
    if (v < MINIMUM_VELOCITY || !collision.Object()) return;
    SetRandomClip();
    if (!clip) return;
    // A hit at 0.5 m/s plays at 0.05, one at 4 at 0.4, and 10 or faster at 1.
    const float volume = std::clamp(v, MINIMUM_VELOCITY, kLoudestVelocity) * 0.1f;
    GameManager::PlaySoundAtPosition(clip, volume, GetTransform().Position());
}

void RigidbodySounds::SetRandomClip() {
    const int n = static_cast<int>(m_HitSounds.size());
    if (n < 2) {
        // Nothing to alternate with: a single clip always plays.
        clip = n == 1 ? m_HitSounds[0] : nullptr;
        return;
    }
    // Starting at 1 leaves out slot 0. From [A, B, C] a draw of 2 picks C and leaves [C, B, A].
    const int i = PlatformRandom::Range(1, n);
    clip = m_HitSounds[static_cast<size_t>(i)];
    m_HitSounds[static_cast<size_t>(i)] = m_HitSounds[0];
    m_HitSounds[0] = clip;
}

}  // namespace game
