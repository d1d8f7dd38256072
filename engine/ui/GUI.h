#pragma once
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextLayout.h"

namespace hm {

class Font;
class World;

// How an immediate-mode label looks.
struct GUIStyle {
    int fontSize = 14;  // pixels per em
    Color textColor{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    Font* font = nullptr;  // null: the default font
};

// Immediate-mode drawing for components' OnGUI: each call draws this frame only, over
// the canvases. Rectangles are screen pixels from the top left (y down).
class GUI {
public:
    static void Label(World& world, const Rect& rect, std::string_view text,
                      const GUIStyle& style = {});
};

}  // namespace hm
