/*
 * Lays out a string and adds its glyphs to the overlay as textured quads, straight away and with
 * no state kept between calls. The style's font is used, or else the UI system's default; without
 * a UI system, geometry building, text or a loaded font the call does nothing.
 */
#include "engine/ui/GUI.h"

#include <cmath>

#include "engine/render/ScreenDrawList.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/UISystem.h"

namespace hm {

void GUI::Label(World& world, const Rect& rect, std::string_view text, const GUIStyle& style) {
    UISystem* ui = world.TryService<UISystem>();
    if (!ui || text.empty() || !ui->BuildsGeometry()) return;
    Font* font = style.font;
    // Holds the default font alive until the quads are added.
    std::shared_ptr<Font> fallback;
    if (!font) {
        fallback = ui->DefaultFont();
        font = fallback.get();
    }
    if (!font || !font->Loaded()) return;
    TextLayout::Settings s;
    s.pixelSize = style.fontSize;
    s.box = rect.Size();
    s.alignment = style.alignment;
    s.wrap = style.wordWrap;
    const TextLayout layout = TextLayout::Build(*font, text, s);
    ScreenDrawList& list = ui->Overlay();
    // A corner at (10.6, 20.2) starts the text at (11, 20).
    const Vec2 origin{std::round(rect.x), std::round(rect.y)};
    for (const TextLayout::Glyph& g : layout.glyphs) {
        if (g.page < 0 || g.page >= static_cast<int>(font->Pages().size())) continue;
        const Vec2 tl = origin + g.topLeft;
        list.AddQuad(tl, tl + g.size, style.textColor,
                     font->Pages()[static_cast<size_t>(g.page)].get(), g.uvMin, g.uvMax);
    }
}

}  // namespace hm
