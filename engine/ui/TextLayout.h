#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace hm {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

// Lines and glyph positions of a text in a box, in pixels from the box's top left (y
// down). Lines break at '\n' and, with wrapping, before a word that would cross the box's
// width (a word wider than the box breaks between letters).
class TextLayout {
public:
    struct Settings {
        int pixelSize = 14;  // pixels per em
        Vec2 box{0, 0};      // width, height in pixels
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 1;  // multiple of the font's line height
        bool wrap = true;
        bool rasterise = true;  // false: measure only
    };
    struct Glyph {
        char32_t codepoint = 0;
        int glyphIndex = 0;
        int line = 0;
        Vec2 pen{0, 0};      // pen position on the baseline
        Vec2 topLeft{0, 0};  // of the bitmap quad
        Vec2 size{0, 0};     // of the bitmap quad, zero for spaces
        int page = -1;
        Vec2 uvMin{0, 0}, uvMax{0, 0};
    };
    struct Line {
        int firstGlyph = 0;
        int glyphCount = 0;
        float width = 0;     // advance width without trailing spaces
        float x = 0;         // left of the line after alignment
        float baseline = 0;  // from the top
    };

    static TextLayout Build(Font& font, std::string_view utf8, const Settings& settings);

    std::vector<Glyph> glyphs;  // drawable and blank glyphs (no line breaks)
    std::vector<Line> lines;
    Vec2 size{0, 0};  // widest line, total height
    int pixelSize = 0;
    int missingGlyphs = 0;  // code points the font has no glyph for
};

}  // namespace hm
