#pragma once
#include <functional>
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// The in-game stand-in for a rewarded video: a full-screen message with a countdown in
// unscaled seconds. Only once the countdown is over can the player close it (a key, a
// click or a tap), which grants the reward.
class RewardCard : public hm::Component {
public:
    float m_Duration = 5;  // seconds of the countdown
    bool showing = false;
    float remaining = 0;

    std::function<void()> onFinished;  // the reward, on the main thread

    void Show();
    bool CanClose() const { return showing && remaining <= 0; }
    // The card's lines: the message and the countdown or the prompt to close.
    std::string CountdownText() const;

    void Update() override;
    void OnGUI() override;

    static void Reflect(hm::TypeBuilder<RewardCard>& type);
};

}  // namespace game
