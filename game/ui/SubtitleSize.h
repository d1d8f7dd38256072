#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Scales the Text on its object (the dialog line, the captions) by the settings' subtitle
// size, from the size it was designed with; a change in the settings shows at once. Larger
// than designed, a text that would not fit its box shrinks back, as far as the designed
// size, so a long line never spills over what lies around it.
class SubtitleSize : public hm::Component {
public:
    void Awake() override;
    void LateUpdate() override;

    // The text's designed font size and best fit, canvas units; 0 until the text was found.
    int designedSize = 0;
    bool designedBestFit = false;
    int designedMinSize = 0, designedMaxSize = 0;

    static void Reflect(hm::TypeBuilder<SubtitleSize>& type);
};

}  // namespace game
