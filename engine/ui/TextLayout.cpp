/*
 * Decodes UTF-8 and places its glyphs in lines within a box, in pixels. Build works in passes: it
 * splits the text into paragraphs of measured items, cuts these into line ranges, then aligns each
 * range and emits its glyphs. Kerning enters both the measuring and the placing, so the two must
 * treat it alike. With rasterise off the sizes and pen positions are the same, but no bitmaps are
 * requested from the font.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace hm {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // Every pass consumes at least one byte and adds one code point, so the byte count is enough
    // room.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The whole sequence must lie within the string before its continuation bytes are read.
        bool ok = i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
            } else {
                // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 =
                // 0xE9.
                cp = (cp << 6) | (b & 0x3F);
            }
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so the bytes after it are decoded afresh and a valid
            // character among them is kept. A string ending in the cut-off sequence E2 82 gives
            // two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

bool IsBreakSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

struct Item {
    char32_t cp;
    int glyph;
    float advance;
};

// Advance width of the items in [from, to). The first gets no kerning, as nothing stands before it
// on its line.
float Offset(const std::vector<Item>& items, const Font& font, int px, int from, int to) {
    float x = 0;
    for (int k = from; k < to; ++k) {
        if (k > from)
            x += font.Kerning(items[static_cast<size_t>(k - 1)].glyph,
                              items[static_cast<size_t>(k)].glyph, px);
        x += items[static_cast<size_t>(k)].advance;
    }
    return x;
}

}  // namespace

TextLayout TextLayout::Build(Font& font, std::string_view utf8, const Settings& settings) {
    TextLayout out;
    const int px = std::clamp(settings.pixelSize, 1, Font::kMaxPixelSize);
    out.pixelSize = px;
    if (!font.Loaded()) return out;
    const Font::VerticalMetrics vm = font.Metrics(px);
    const float lineHeight = vm.LineHeight() * settings.lineSpacing;
    // A box without width turns wrapping off; otherwise every letter would get a line of its own.
    const bool wrap = settings.wrap && settings.box.x > 0;
    const float width = settings.box.x;

    // Paragraphs at '\n', then lines by greedy wrapping.
    struct LineRange {
        std::vector<Item>* items;
        int begin, end;
    };
    std::vector<std::vector<Item>> paragraphs(1);
    for (char32_t c : DecodeUtf8(utf8)) {
        // Dropped so that "\r\n" makes a single line break.
        if (c == U'\r') continue;
        if (c == U'\n') {
            paragraphs.emplace_back();
            continue;
        }
        if (c == U'\t') c = U' ';
        const int glyph = font.GlyphIndex(c);
        // Glyph index 0 means the font lacks the character. It still gets an item, so it takes up
        // its advance in the line.
        if (glyph == 0 && c != U' ') ++out.missingGlyphs;
        paragraphs.back().push_back({c, glyph, font.Advance(glyph, px)});
    }
    // The ranges point into paragraphs, which must not grow from here on.
    std::vector<LineRange> ranges;
    for (auto& items : paragraphs) {
        const int n = static_cast<int>(items.size());
        int start = 0, lastSpace = -1;
        float x = 0;
        for (int i = 0; i < n; ++i) {
            const Item& it = items[static_cast<size_t>(i)];
            float next =
                x +
                (i > start ? font.Kerning(items[static_cast<size_t>(i - 1)].glyph, it.glyph, px)
                           : 0) +
                it.advance;
            // A space never starts a new line, so trailing ones may run past the edge. Requiring i
            // > start leaves at least one item on each line, however narrow the box.
            if (wrap && !IsBreakSpace(it.cp) && next > width + 0.01f && i > start) {
                // Break after the last space of the line, or between letters of a word
                // that is wider than the box by itself.
                const int breakAt = lastSpace >= start ? lastSpace + 1 : i;
                ranges.push_back({&items, start, breakAt});
                start = breakAt;
                lastSpace = -1;
                // The items since the break move to the new line and are measured again. With
                // advances of 10 and a width of 50, "ab cde" overflows at 'e': the break falls
                // before 'c', x becomes 20 and next 30.
                x = Offset(items, font, px, start, i);
                next =
                    x +
                    (i > start ? font.Kerning(items[static_cast<size_t>(i - 1)].glyph, it.glyph, px)
                               : 0) +
                    it.advance;
            }
            if (IsBreakSpace(it.cp)) lastSpace = i;
            x = next;
        }
        // Also runs for an empty paragraph, so blank lines take up height and an empty text has
        // one line.
        ranges.push_back({&items, start, n});
    }

    const int lineCount = static_cast<int>(ranges.size());
    const float textHeight =
        vm.ascent + vm.descent + static_cast<float>(lineCount - 1) * lineHeight;
    // Relies on the order of TextAnchor, three columns per row: MiddleRight is 5, so column 2 and
    // row 1.
    const int column = static_cast<int>(settings.alignment) % 3;
    const int row = static_cast<int>(settings.alignment) / 3;
    float top = 0;
    // Negative when the text is taller than the box, which then overflows equally above and below.
    if (row == 1) top = (settings.box.y - textHeight) * 0.5f;
    if (row == 2) top = settings.box.y - textHeight;

    for (int l = 0; l < lineCount; ++l) {
        const LineRange& r = ranges[static_cast<size_t>(l)];
        const std::vector<Item>& items = *r.items;
        int visibleEnd = r.end;
        // Trailing spaces are left out of the width so they don't shift centred or right-aligned
        // lines. They still get glyph entries below.
        while (visibleEnd > r.begin && IsBreakSpace(items[static_cast<size_t>(visibleEnd - 1)].cp))
            --visibleEnd;
        Line line;
        line.firstGlyph = static_cast<int>(out.glyphs.size());
        line.width = Offset(items, font, px, r.begin, visibleEnd);
        if (column == 1) line.x = (settings.box.x - line.width) * 0.5f;
        if (column == 2) line.x = settings.box.x - line.width;
        line.x = std::round(line.x);
        line.baseline = std::round(top + vm.ascent + static_cast<float>(l) * lineHeight);
        // The pen keeps its fraction and only the quad positions are rounded, so rounding errors
        // don't add up along the line.
        float pen = line.x;
        for (int k = r.begin; k < r.end; ++k) {
            const Item& it = items[static_cast<size_t>(k)];
            if (k > r.begin)
                pen += font.Kerning(items[static_cast<size_t>(k - 1)].glyph, it.glyph, px);
            Glyph g;
            g.codepoint = it.cp;
            g.glyphIndex = it.glyph;
            g.line = l;
            g.pen = {pen, line.baseline};
            // Glyphs skipped here keep page -1 and a zero size, which marks them as having nothing
            // to draw.
            if (settings.rasterise && !IsBreakSpace(it.cp)) {
                const Font::Glyph& fg = font.GetGlyph(it.glyph, px);
                if (fg.page >= 0) {
                    g.topLeft = {std::round(pen) + static_cast<float>(fg.x0),
                                 line.baseline + static_cast<float>(fg.y0)};
                    g.size = {static_cast<float>(fg.x1 - fg.x0), static_cast<float>(fg.y1 - fg.y0)};
                    g.page = fg.page;
                    g.uvMin = fg.uvMin;
                    g.uvMax = fg.uvMax;
                }
            }
            out.glyphs.push_back(g);
            pen += it.advance;
        }
        line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
        out.size.x = std::max(out.size.x, line.width);
        out.lines.push_back(line);
    }
    out.size.y = textHeight;
    return out;
}

}  // namespace hm
