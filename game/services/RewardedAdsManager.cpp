/*
 * Keeps one manager alive across scenes and turns a watched video into a boost. Awake settles
 * which instance survives, Start picks a provider if none was set and hands it consent, key and
 * callback, and ShowRewarded asks it for a video. The provider later calls back into
 * RewardedVideoAdRewardedEvent, which picks the boost by Params::adsPlacement. The boosts are
 * static functions set from outside, so each is tested before use.
 */
#include "game/services/RewardedAdsManager.h"

#include "engine/core/Log.h"
#include "engine/data/Prefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/Params.h"
#include "game/services/Analytics.h"
#include "game/services/Chase.h"
#include "game/services/NoRewardedVideo.h"
#include "game/services/RewardCard.h"
#include "game/services/RewardCardVideo.h"

namespace game {

hm::Ref<RewardedAdsManager> RewardedAdsManager::instance;

HM_REGISTER_TYPE(RewardedAdsManager)

void RewardedAdsManager::Reflect(hm::TypeBuilder<RewardedAdsManager>& type) {
    type.Describe("Rewarded boosts through the chosen provider; lives across scene loads.");
    type.Field("AppKeyAndroid", &RewardedAdsManager::AppKeyAndroid, "Key used at initialisation");
    type.Field("AppKeyIOS", &RewardedAdsManager::AppKeyIOS, "Key of the other phone platform");
    type.Operation("ShowRewarded", &RewardedAdsManager::ShowRewarded,
                   "Shows a rewarded video when one is available and no mob is chasing");
}

void RewardedAdsManager::Awake() {
    if (instance && instance.Get() != this) {
        // A second manager, such as one in a newly loaded scene, removes its whole object; the
        // first keeps its provider.
        GetWorld().Destroy(&Owner());
        return;
    }
    instance = this;
    Owner().MarkPersistent();
}

void RewardedAdsManager::OnDestroy() {
    // The duplicate destroyed in Awake must not clear the reference to the surviving manager.
    if (instance.Get() == this) instance = nullptr;
}

void RewardedAdsManager::SetProvider(std::unique_ptr<IRewardedVideoProvider> provider) {
    // Only stores the provider: Start does the set-up, so one passed in after Start gets no
    // consent, key or callback here.
    provider_ = std::move(provider);
}

void RewardedAdsManager::Start() {
    if (!provider_) {
        const auto* prefs = GetWorld().TryService<hm::Prefs>();
        const std::string choice = prefs ? prefs->GetString(kProviderKey, "card") : "card";
        if (choice == "none") {
            provider_ = std::make_unique<NoRewardedVideo>();
        } else {
            if (choice != "card") {
                hm::Log::Warning("Preference " + std::string(kProviderKey) + " = \"" + choice +
                                 "\" names no rewarded provider; using \"card\"");
            }
            // Reuses a card already on the object, so its own m_Duration applies; an added one has
            // the default 5 s.
            RewardCard* card = GetComponent<RewardCard>();
            if (!card) card = Owner().AddComponent<RewardCard>();
            provider_ = std::make_unique<RewardCardVideo>(*card);
        }
    }
    provider_->SetConsent(true);
    provider_->Init(AppKeyAndroid);
    provider_->SetRewardedCallback([this] { RewardedVideoAdRewardedEvent(); });
}

void RewardedAdsManager::ShowRewarded() {
    if (!provider_ || Chase::Any()) return;
    if (provider_->IsRewardedVideoAvailable()) provider_->ShowRewardedVideo();
}

void RewardedAdsManager::RewardedVideoAdRewardedEvent() {
    // A chase that began while the video was up: the boost would be a way out of it.
    if (Chase::Any()) return;
    if (Params::adsPlacement == 2) {
        // Returning here keeps the event from being reported when no boost was granted.
        if (!adrenalineBoost) return;
        adrenalineBoost();
        Analytics::ReportEvent(GetWorld(), "ADS Adrenaline");
    } else if (Params::adsPlacement == 3) {
        // The task markers: the map screen's marker boost.
        if (markerBoost) markerBoost();
    }
}

void RewardedAdsManager::OnApplicationPause(bool paused) {
    if (provider_) provider_->OnApplicationPause(paused);
}

}  // namespace game
