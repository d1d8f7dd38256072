/*
 * Lays out a string at the pixel size it has on screen and draws it as textured quads from the
 * font's pages. Prepare builds the layout and keeps it until one of its inputs changes; Draw only
 * places the stored glyphs, so Prepare must run first. Both get their font from ResolvedFont, and
 * without one nothing is laid out or drawn.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeBuilder.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace hm {

HM_REGISTER_TYPE(Text)

void Text::Reflect(TypeBuilder<Text>& type) {
    type.Describe("A UTF-8 text in its rectangle.");
    type.Base<Graphic>();
    type.Field("text", &Text::text, "The text, UTF-8; '\\n' breaks the line");
    type.Field("font", &Text::font, "A .ttf/.otf font asset; none uses the project's default font");
    type.Field("fontSize", &Text::fontSize, "Canvas units per em");
    type.Field("alignment", &Text::alignment,
               "\"upperLeft\" ... \"middleCenter\" ... \"lowerRight\"");
    type.Field("lineSpacing", &Text::lineSpacing, "Multiple of the font's line height");
    type.Field("wordWrap", &Text::wordWrap, "Breaks lines at the rectangle's width");
    type.Field("resizeTextForBestFit", &Text::resizeTextForBestFit,
               "Uses the largest size between the minimum and maximum that fits");
    type.Field("resizeTextMinSize", &Text::resizeTextMinSize,
               "Smallest best-fit size, canvas units per em");
    type.Field("resizeTextMaxSize", &Text::resizeTextMaxSize,
               "Largest best-fit size, canvas units per em");
}

// Replaces defaults inherited from Graphic, which is why these are assignments in the body and not
// member initialisers.
Text::Text() {
    color = {0.196f, 0.196f, 0.196f, 1};
    raycastTarget = false;
}

// The default font is looked up on first need and then kept in defaultFont_; while the lookup
// yields none, each call tries again. The returned pointer is owned by font or defaultFont_.
Font* Text::ResolvedFont() const {
    if (font && font->Loaded()) return font.get();
    if (!defaultFont_) {
        if (UISystem* ui = GetWorld().TryService<UISystem>()) defaultFont_ = ui->DefaultFont();
    }
    return defaultFont_ && defaultFont_->Loaded() ? defaultFont_.get() : nullptr;
}

// Uses fontSize directly as the pixel size, that is a scale of 1, so the result is in canvas
// units.
Vec2 Text::PreferredSize() const {
    Font* f = ResolvedFont();
    if (!f) return {0, 0};
    TextLayout::Settings s;
    s.pixelSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.wrap = false;
    s.rasterise = false;
    return TextLayout::Build(*f, text, s).size;
}

void Text::Prepare(UISystem*) {
    const RectTransform* rect = GetRectTransform();
    Font* f = ResolvedFont();
    if (!rect || !f) {
        layout_ = {};
        valid_ = false;
        return;
    }
    // A mirrored transform has a negative scale, and only its magnitude matters for size. Zero is
    // replaced by 1.
    float scale = std::fabs(GetTransform().LossyScale().x);
    if (scale <= 0) scale = 1;
    // Everything but the text first: the text (which may be long) is compared last and
    // copied only when it changed.
    Key key;
    key.font = f;
    key.fontSize = fontSize;
    key.box = rect->Size() * scale;
    key.scale = scale;
    key.alignment = alignment;
    key.lineSpacing = lineSpacing;
    key.wrap = wordWrap;
    key.bestFit = resizeTextForBestFit;
    key.minSize = resizeTextMinSize;
    key.maxSize = resizeTextMaxSize;
    // valid_ is false after a pass without a font or rectangle, which forces a new layout once
    // both are there.
    if (valid_ && key == key_ && text == laidOutText_) return;

    TextLayout::Settings s;
    s.box = key.box;
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.wrap = wordWrap;
    int size = fontSize;
    if (resizeTextForBestFit) {
        // The largest size that fits, by bisection over whole sizes.
        int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
        int hi = std::max(lo, resizeTextMaxSize);
        // Starts from the smallest size, which is kept when nothing fits.
        size = lo;
        TextLayout::Settings m = s;
        // Probes only measure, so no glyphs are rasterised for sizes that are then rejected.
        m.rasterise = false;
        while (lo <= hi) {
            // With 10..40 the first probe is 25; if it fits the search goes on in 26..40,
            // otherwise in 10..24.
            const int mid = (lo + hi) / 2;
            m.pixelSize = static_cast<int>(std::lround(static_cast<float>(mid) * scale));
            const TextLayout probe = TextLayout::Build(*f, text, m);
            const bool fits = probe.size.y <= s.box.y + 0.5f && probe.size.x <= s.box.x + 0.5f;
            if (fits) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    // Canvas units become pixels here: size 14 at scale 1.5 is laid out at 21 pixels per em.
    s.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    layout_ = TextLayout::Build(*f, text, s);
    key_ = key;
    laidOutText_ = text;
    valid_ = true;
    ++layoutCount_;
}

void Text::Draw(GraphicDrawContext& context) {
    // The UI system prepared it just before.
    Font* f = ResolvedFont();
    const RectTransform* rect = GetRectTransform();
    if (!valid_ || !f || !rect) return;
    const Color tint = FinalColor(context.groupAlpha);
    if (tint.a <= 0) return;
    const hm::Rect r = rect->Rect();
    // The layout counts y downwards from the top left corner, hence the rectangle's YMax as
    // origin.
    const Vec2 origin = context.ToOverlay(GetTransform().TransformPoint({r.x, r.YMax(), 0}));
    // The layout's quads lie on whole pixels, and a rounded origin keeps them there.
    const Vec2 snapped{std::round(origin.x), std::round(origin.y)};
    for (const TextLayout::Glyph& g : layout_.glyphs) {
        // Blank glyphs have page -1 and no quad.
        if (g.page < 0 || g.page >= static_cast<int>(f->Pages().size())) continue;
        const Vec2 tl = snapped + g.topLeft;
        context.list.AddQuad(tl, tl + g.size, tint, f->Pages()[static_cast<size_t>(g.page)].get(),
                             g.uvMin, g.uvMax);
    }
}

}  // namespace hm
