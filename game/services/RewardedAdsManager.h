#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "game/services/IRewardedVideoProvider.h"

namespace game {

// The rewarded-video hook, a singleton that lives across scene loads. It asks the provider
// chosen by the preference "RewardedProvider" ("card", the default, or "none") for a video
// and grants the boost of the placement in Params::adsPlacement when it was watched.
class RewardedAdsManager : public hm::Component {
public:
    static hm::Ref<RewardedAdsManager> instance;
    // The map screen's boosts; null while no map screen is active (the reward is dropped).
    static inline std::function<void()> adrenalineBoost;
    static inline std::function<void()> markerBoost;

    std::string AppKeyAndroid = "hm0000001";
    std::string AppKeyIOS = "hm0000002";

    static constexpr const char* kProviderKey = "RewardedProvider";

    // Shows a video if the provider has one and no mob is chasing; otherwise nothing.
    void ShowRewarded();
    // The provider's callback after a video was watched to the end.
    void RewardedVideoAdRewardedEvent();

    // Replaces the provider chosen from the preferences (before the first frame).
    void SetProvider(std::unique_ptr<IRewardedVideoProvider> provider);
    IRewardedVideoProvider* Provider() const { return provider_.get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    static void Reflect(hm::TypeBuilder<RewardedAdsManager>& type);

private:
    std::unique_ptr<IRewardedVideoProvider> provider_;
};

}  // namespace game
