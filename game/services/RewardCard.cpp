/*
 * Runs a full-screen card through three states: hidden, counting down, and waiting for a tap. Show
 * starts the countdown, Update lowers it and then watches the input, and OnGUI draws the text that
 * CountdownText derives from the same remaining field. Closing the card calls onFinished, which is
 * how the reward leaves this component.
 */
#include "game/services/RewardCard.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/GUI.h"

namespace game {

HM_REGISTER_TYPE(RewardCard)

void RewardCard::Reflect(hm::TypeBuilder<RewardCard>& type) {
    type.Describe("The in-game rewarded card: a countdown, then a tap grants the boost.");
    type.Field("m_Duration", &RewardCard::m_Duration, "Seconds before the card can be closed");
    type.State("showing", &RewardCard::showing, "The card is up");
    type.State("remaining", &RewardCard::remaining, "Seconds left of the countdown");
}

void RewardCard::Show() {
    showing = true;
    remaining = m_Duration;
}

std::string RewardCard::CountdownText() const {
    // Rounding up keeps the last second at 1: 4.2 s left reads 5, 0.3 s reads 1, and 0 switches to
    // the prompt.
    if (remaining > 0) {
        return "Your boost is on its way\n" +
               std::to_string(static_cast<int>(std::ceil(remaining)));
    }
    return "Your boost is ready\nTap to collect";
}

void RewardCard::Update() {
    if (!showing) return;
    // Unscaled: the map screen pauses the game while the card is up.
    if (remaining > 0) {
        remaining = std::max(0.0f, remaining - GetTime().UnscaledDeltaTime());
        // Input is not read in the frame that ends the countdown, so closing takes a press in a
        // later frame.
        return;
    }
    const auto* input = GetWorld().TryService<hm::Input>();
    if (!input || !(input->AnyKeyDown() || input->GetMouseButtonDown(0))) return;
    // Cleared before the callback, so onFinished sees a closed card and may show it again.
    showing = false;
    if (onFinished) onFinished();
}

void RewardCard::OnGUI() {
    if (!showing) return;
    auto* render = GetWorld().TryService<hm::RenderSystem>();
    if (!render) return;
    const hm::Vec2 screen = render->ScreenSize();
    render->Overlay().AddQuad({0, 0}, screen, {0.05f, 0.04f, 0.08f, 0.96f});
    hm::GUIStyle style;
    style.fontSize = static_cast<int>(screen.y / 12);
    style.alignment = hm::TextAnchor::MiddleCenter;
    style.textColor = {0.95f, 0.85f, 0.55f, 1};
    hm::GUI::Label(GetWorld(), hm::Rect(0, 0, screen.x, screen.y), CountdownText(), style);
}

}  // namespace game
