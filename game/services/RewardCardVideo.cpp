/*
 * Forwards the provider calls to a RewardCard held by reference; once that card is gone they do
 * nothing or report no video.
 */
#include "game/services/RewardCardVideo.h"

namespace game {

void RewardCardVideo::SetRewardedCallback(std::function<void()> callback) {
    if (RewardCard* card = card_.Get()) card->onFinished = std::move(callback);
}

bool RewardCardVideo::IsRewardedVideoAvailable() const {
    const RewardCard* card = card_.Get();
    // A card already up counts as unavailable, so its countdown is not restarted.
    return card && !card->showing;
}

void RewardCardVideo::ShowRewardedVideo() {
    if (RewardCard* card = card_.Get()) card->Show();
}

}  // namespace game
