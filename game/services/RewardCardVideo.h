#pragma once
#include "engine/scene/Object.h"
#include "game/services/IRewardedVideoProvider.h"
#include "game/services/RewardCard.h"

namespace game {

// The default provider: the reward card on the manager's object plays the video's part.
class RewardCardVideo : public IRewardedVideoProvider {
public:
    explicit RewardCardVideo(RewardCard& card) : card_(&card) {}

    void SetConsent(bool) override {}
    void Init(const std::string&) override {}
    void SetRewardedCallback(std::function<void()> callback) override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool paused) override { lastPause_ = paused; }
    bool LastPause() const { return lastPause_; }

private:
    hm::Ref<RewardCard> card_;
    bool lastPause_ = false;
};

}  // namespace game
