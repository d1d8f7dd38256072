#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Clicks the button on its own object once, on the third frame after the scene starts,
// while the start menu is still due in this run of the program.
class UIButtonGlobalClick : public hm::Component {
public:
    int frameCounter = 0;

    void LateUpdate() override;

    static void Reflect(hm::TypeBuilder<UIButtonGlobalClick>& type);
};

}  // namespace game
