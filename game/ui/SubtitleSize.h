#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Scales the Text on its object (the dialog line, the captions) by the settings' subtitle
// size, from the size it was designed with; a change in the settings shows at once.
class SubtitleSize : public hm::Component {
public:
    void Awake() override;
    void LateUpdate() override;

    // The designed font size, canvas units; 0 until the text was found.
    int designedSize = 0;

    static void Reflect(hm::TypeBuilder<SubtitleSize>& type);
};

}  // namespace game
