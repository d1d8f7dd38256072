#pragma once
#include <cstdint>
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace game {

// Shows how many light probes the light-probe group on its own object holds, as an
// immediate-mode label near the bottom left of the screen.
class PRcount : public hm::Component {
public:
    int32_t _count = 0;

    // "Probes: " and the count.
    std::string Label() const { return "Probes: " + std::to_string(_count); }
    // Left 100, top (screen height - 172), the screen's width, 36 high; GUI pixels, y down.
    static hm::Rect LabelRect(hm::Vec2 screen) { return {100, screen.y - 172, screen.x, 36}; }

    void Start() override;
    void OnGUI() override;

    static void Reflect(hm::TypeBuilder<PRcount>& type);
};

}  // namespace game
