#pragma once
#include "game/services/IRewardedVideoProvider.h"

namespace game {

// The "none" provider: never has a video, so a boost asked for grants nothing.
class NoRewardedVideo : public IRewardedVideoProvider {
public:
    void SetConsent(bool) override {}
    void Init(const std::string&) override {}
    void SetRewardedCallback(std::function<void()>) override {}
    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo() override {}
    void OnApplicationPause(bool) override {}
};

}  // namespace game
