#include "game/rendering/ShowFPS.h"

#include <algorithm>
#include <cmath>

namespace game {

HM_REGISTER_TYPE(ShowFPS)

void ShowFPS::Reflect(hm::TypeBuilder<ShowFPS>& type) {
    type.Describe(
        "Shows the frame rate of the last frame on a text element, refreshed now and then.");
    type.Field("m_Text", &ShowFPS::m_Text, "Where the rate is shown");
    type.Field("m_RefreshTime", &ShowFPS::m_RefreshTime, "Seconds between refreshes");
    type.State("timer", &ShowFPS::timer, "Unscaled time of the next refresh");
}

std::string ShowFPS::Label(float frameSeconds) {
    // A zero-length frame (the very first) would divide by zero: show it as 0.
    // Float division, as the frame time is kept: 1 / 0.1f is exactly 10.
    const float rate = frameSeconds > 0 ? 1.0f / frameSeconds : 0.0f;
    const float capped = std::min(rate, 1e9f);
    std::string text = DISPLAY_TEXT;
    text.replace(text.find("{0}"), 3, std::to_string(static_cast<int>(std::trunc(capped))));
    return text;
}

void ShowFPS::Update() {
    const hm::Time& time = GetTime();
    if (time.UnscaledTime() <= timer) return;
    if (hm::Text* text = m_Text.Get()) text->text = Label(time.UnscaledDeltaTime());
    timer = time.UnscaledTime() + m_RefreshTime;
}

}  // namespace game
