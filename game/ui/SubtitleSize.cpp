#include "game/ui/SubtitleSize.h"

#include <cmath>

#include "engine/ui/Text.h"
#include "game/core/GameManager.h"

namespace game {

HM_REGISTER_TYPE(SubtitleSize)

void SubtitleSize::Reflect(hm::TypeBuilder<SubtitleSize>& type) {
    type.Describe(
        "Scales the Text on its object by the subtitle size of the settings, from its "
        "designed size.");
    type.State("designedSize", &SubtitleSize::designedSize, "The designed font size");
}

void SubtitleSize::Awake() {
    if (const hm::Text* text = GetComponent<hm::Text>()) designedSize = text->fontSize;
}

void SubtitleSize::LateUpdate() {
    hm::Text* text = GetComponent<hm::Text>();
    if (!text || designedSize <= 0) return;
    const float scale = SGameSettings::ClampSubtitleSize(GameManager::GameSettings.subtitlesize);
    text->fontSize = static_cast<int>(std::lround(static_cast<float>(designedSize) * scale));
}

}  // namespace game
