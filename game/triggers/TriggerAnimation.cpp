/*
 * Starts an animation on a guarded player entry and, if once-only, then switches its own object
 * off.
 */
#include "game/triggers/TriggerAnimation.h"

#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerAnimation)

void TriggerAnimation::Reflect(hm::TypeBuilder<TriggerAnimation>& type) {
    type.Describe("Plays an animation's default clip when the player enters.");
    type.Field("m_Animation", &TriggerAnimation::m_Animation,
               "The animation to play; not restarted while it plays.");
    type.Field("m_IsOnceActivator", &TriggerAnimation::m_IsOnceActivator,
               "Deactivate the volume's own object after acting.");
}

void TriggerAnimation::OnTriggerEnter(hm::Collider& other) {
    if (!TriggerRules::GuardedPlayerEntry(*this, other)) return;
    if (auto* a = m_Animation.Get(); a && !a->IsPlaying()) a->Play();
    // Not tied to the line above: a once-only volume is used up even if the animation was missing
    // or already playing.
    if (m_IsOnceActivator) Owner().SetActive(false);
}

}  // namespace game
