#include "engine/core/Time.h"

#include <algorithm>

namespace hm {

void Time::BeginFrame(float unscaledFrameTime) {
    unscaledDeltaTime_ = std::clamp(unscaledFrameTime, 0.0f, kMaxFrameTime);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
    ++frameCount_;
}

bool Time::NextFixedStep() {
    // A tiny tolerance keeps 0.02 s steps from slipping a frame through rounding.
    if (fixedDeltaTime_ <= 0 || fixedTime_ + fixedDeltaTime_ > time_ + 1e-7) {
        inFixedStep_ = false;
        return false;
    }
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = true;
    return true;
}

}  // namespace hm
