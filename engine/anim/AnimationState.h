#pragma once
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayback.h"

namespace hm {

// One named clip of an Animation: its playhead, speed and wrap mode. Found with
// `animation.State("Open")`; lives as long as the clip stays in the Animation.
class AnimationState {
public:
    AnimationState(std::string name, std::shared_ptr<AnimationClip> clip);

    const std::string& Name() const { return name_; }
    const std::shared_ptr<AnimationClip>& Clip() const { return playback_.Clip(); }
    bool IsPlaying() const { return playing_; }

    // Clip seconds. Setting it jumps there (no events between) and samples it on the next
    // frame while the state plays.
    float Time() const { return playback_.Time(); }
    void SetTime(float seconds) { playback_.Jump(seconds); }
    // Time over length; 1 at the end of the first pass.
    float NormalizedTime() const;
    void SetNormalizedTime(float t);
    // Multiplies scaled time; 0 freezes the state where it is (it keeps playing), negative
    // plays backwards.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    // Seconds.
    float Length() const;
    WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode wrap) { wrap_ = wrap; }

private:
    friend class Animation;

    std::string name_;
    ClipPlayback playback_;
    float speed_ = 1;
    WrapMode wrap_ = WrapMode::Once;
    bool playing_ = false;
};

}  // namespace hm
