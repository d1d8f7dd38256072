/*
 * Awake records the designed sizes, and LateUpdate works out the shown ones from them in each
 * frame. Starting from the record and not from the current size keeps the scale from multiplying
 * itself frame after frame.
 */
#include "game/ui/SubtitleSize.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"
#include "game/core/GameManager.h"

namespace game {

HM_REGISTER_TYPE(SubtitleSize)

void SubtitleSize::Reflect(hm::TypeBuilder<SubtitleSize>& type) {
    type.Describe(
        "Scales the Text on its object by the subtitle size of the settings, from its "
        "designed size; a larger text that would not fit shrinks back towards it.");
    type.State("designedSize", &SubtitleSize::designedSize, "The designed font size");
}

void SubtitleSize::Awake() {
    if (const hm::Text* text = GetComponent<hm::Text>()) {
        designedSize = text->fontSize;
        designedBestFit = text->resizeTextForBestFit;
        designedMinSize = text->resizeTextMinSize;
        designedMaxSize = text->resizeTextMaxSize;
    }
}

void SubtitleSize::LateUpdate() {
    hm::Text* text = GetComponent<hm::Text>();
    if (!text || designedSize <= 0) return;
    const float scale = SGameSettings::ClampSubtitleSize(GameManager::GameSettings.subtitlesize);
    const auto scaled = [scale](int size) {
        // Rounds to the nearest whole size: at a scale of 1.5, 25 gives 37.5 and so 38.
        return static_cast<int>(std::lround(static_cast<float>(size) * scale));
    };
    text->fontSize = scaled(designedSize);
    if (designedBestFit) {
        text->resizeTextMaxSize = scaled(designedMaxSize);
        // Keeps the minimum from passing a reduced maximum: designed 20 to 24 at scale 0.75 gives
        // 18 to 18.
        text->resizeTextMinSize = std::min(designedMinSize, text->resizeTextMaxSize);
    } else {
        text->resizeTextForBestFit = text->fontSize > designedSize;
        text->resizeTextMaxSize = text->fontSize;
        text->resizeTextMinSize = designedSize;
    }
}

}  // namespace game
