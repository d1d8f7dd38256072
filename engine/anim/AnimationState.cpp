/*
 * Converts a named clip's playhead between seconds and fractions of its length; a state without a
 * clip counts as length zero.
 */
#include "engine/anim/AnimationState.h"

namespace hm {

AnimationState::AnimationState(std::string name, std::shared_ptr<AnimationClip> clip)
    : name_(std::move(name)) {
    // Read before the move below, which leaves clip empty.
    if (clip) wrap_ = clip->Wrap();
    playback_.SetClip(std::move(clip));
}

float AnimationState::Length() const {
    return Clip() ? Clip()->Length() : 0.0f;
}

float AnimationState::NormalizedTime() const {
    const float length = Length();
    return length > 0 ? Time() / length : 0.0f;
}

void AnimationState::SetNormalizedTime(float t) {
    SetTime(t * Length());
}

}  // namespace hm
