#pragma once
#include <functional>
#include <string>

namespace game {

// What the game asks of a rewarded-video service. The game never talks to a network: the
// providers are the in-game reward card and "none".
class IRewardedVideoProvider {
public:
    virtual ~IRewardedVideoProvider() = default;
    virtual void SetConsent(bool consent) = 0;
    virtual void Init(const std::string& appKey) = 0;
    // Called on the main thread once a video was watched to the end.
    virtual void SetRewardedCallback(std::function<void()> callback) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    // The application was paused (true) or resumed (false).
    virtual void OnApplicationPause(bool paused) = 0;
};

}  // namespace game
