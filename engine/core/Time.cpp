#include "engine/core/Time.h"

#include <algorithm>

namespace hm {

void Time::BeginFrame(float unscaledFrameTime) {
    unscaledDeltaTime_ = std::clamp(unscaledFrameTime, 0.0f, kMaxFrameTime);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
    ++frameCount_;
    fixedStepsThisFrame_ = 0;
}

void Time::SetFixedDeltaTime(float step) {
    // !(step >= min) also catches NaN.
    fixedDeltaTime_ = !(step >= kMinFixedDeltaTime) ? kMinFixedDeltaTime : step;
}

bool Time::NextFixedStep() {
    // A tiny tolerance keeps 0.02 s steps from slipping a frame through rounding.
    if (fixedDeltaTime_ <= 0 || fixedTime_ + fixedDeltaTime_ > time_ + 1e-7) {
        inFixedStep_ = false;
        return false;
    }
    if (fixedStepsThisFrame_ >= kMaxFixedStepsPerFrame) {
        // Drop the steps the frame has no time for; the physics clock rejoins the frame's.
        fixedTime_ = time_;
        inFixedStep_ = false;
        return false;
    }
    ++fixedStepsThisFrame_;
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = true;
    return true;
}

}  // namespace hm
