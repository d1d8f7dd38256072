// Text layout with the default font: wrapping, alignment, scripts beyond Latin, best fit,
// and the glyph quads a Text component puts into the overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "UiTestSupport.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UISystem.h"
#include "support/engine/TestApp.h"

namespace hm::test {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The font is loaded once, on the first call, and shared by the tests that ask for it, so whatever
// it keeps carries over between them. A failed load is reported on each call, but the font is
// still returned.
Font& DejaVu() {
    static Font font;
    static bool loaded = font.LoadFile(kDejaVu).Ok();
    EXPECT_TRUE(loaded) << "fonts-dejavu-core is needed";
    return font;
}

// Takes the furthest right edge of the quads on one line. Quads without width are skipped, and a
// line with none left gives 0.
float RightEdge(const TextLayout& layout, int line) {
    float right = 0;
    for (const auto& g : layout.glyphs) {
        if (g.line == line && g.size.x > 0) right = std::max(right, g.topLeft.x + g.size.x);
    }
    return right;
}

TEST(UiText, WrapsAtTheBoxWidthBetweenWordsAndInsideTooLongWords) {
    Font& font = DejaVu();
    TextLayout::Settings s;
    s.pixelSize = 20;
    // Word and space are measured with the font itself, so the box below does not depend on fixed
    // advances.
    const float word = TextLayout::Build(font, "mmmm", s).size.x;
    const float space = font.Advance(font.GlyphIndex(U' '), 20);
    // Room for two words and the space between them, not three.
    s.box = {2 * word + space + 4, 200};
    // Five words at two to a line give lines of two, two and one.
    const TextLayout wrapped = TextLayout::Build(font, "mmmm mmmm mmmm mmmm mmmm", s);
    ASSERT_EQ(wrapped.lines.size(), 3u);
    EXPECT_EQ(wrapped.lines[0].glyphCount, 10);  // "mmmm mmmm " keeps its trailing space
    // The trailing space counts as a glyph but not as width: ten glyphs, yet only two words and
    // the one space between them.
    EXPECT_NEAR(wrapped.lines[0].width, 2 * word + space, 0.5f);
    for (const auto& g : wrapped.glyphs) EXPECT_LE(g.topLeft.x + g.size.x, s.box.x + 1);
    // Lines stack by the font's line height.
    const float lineHeight = font.Metrics(20).LineHeight();
    EXPECT_NEAR(wrapped.lines[1].baseline - wrapped.lines[0].baseline, lineHeight, 1.0f);

    // One word wider than the box breaks between letters.
    s.box = {word * 0.6f, 200};
    // The box is 0.6 of four letters, or 2.4 letters wide, so eight letters cannot fit on two
    // lines.
    const TextLayout broken = TextLayout::Build(font, "mmmmmmmm", s);
    EXPECT_GE(broken.lines.size(), 3u);
    int glyphs = 0;
    for (const auto& l : broken.lines) glyphs += l.glyphCount;
    // Breaking inside a word must neither lose a letter nor add one.
    EXPECT_EQ(glyphs, 8);

    // Without wrapping it stays on one line; '\n' always breaks.
    s.wrap = false;
    // The box is still narrower than one word here, so only the wrap flag keeps the text on one
    // line.
    EXPECT_EQ(TextLayout::Build(font, "mmmm mmmm mmmm mmmm mmmm", s).lines.size(), 1u);
    // The empty line between the two adjacent breaks counts as a line of its own.
    EXPECT_EQ(TextLayout::Build(font, "one\ntwo\n\nfour", s).lines.size(), 4u);
}

TEST(UiText, AlignmentPlacesLinesInTheBox) {
    Font& font = DejaVu();
    TextLayout::Settings s;
    s.pixelSize = 24;
    s.box = {400, 300};
    const float textWidth = TextLayout::Build(font, "Hollowmere", s).size.x;
    const Font::VerticalMetrics vm = font.Metrics(24);
    // The height of a single line is ascent plus descent. Descent is a positive distance below the
    // baseline, which is why the lower anchors subtract it from 300.
    const float textHeight = vm.ascent + vm.descent;
    // Positions count from the box's upper left corner with y going down. A text 120 wide, for
    // example, would start at 280 when right aligned and at 140 when centred.
    const struct {
        TextAnchor anchor;
        float left;      // expected start of the line
        float baseline;  // expected baseline
    } cases[] = {
        {TextAnchor::UpperLeft, 0, vm.ascent},
        {TextAnchor::UpperRight, 400 - textWidth, vm.ascent},
        {TextAnchor::MiddleCenter, (400 - textWidth) / 2, (300 - textHeight) / 2 + vm.ascent},
        {TextAnchor::LowerCenter, (400 - textWidth) / 2, 300 - vm.descent},
        {TextAnchor::LowerRight, 400 - textWidth, 300 - vm.descent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        s.alignment = c.anchor;
        const TextLayout layout = TextLayout::Build(font, "Hollowmere", s);
        // Stops the test here on a wrong line count, before the first line and glyph are read.
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_NEAR(layout.lines[0].x, c.left, 1.0f);
        EXPECT_NEAR(layout.lines[0].baseline, c.baseline, 1.0f);
        EXPECT_NEAR(layout.glyphs.front().pen.x, c.left, 1.0f);
    }
    // Centred lines of different lengths share one middle.
    s.alignment = TextAnchor::UpperCenter;
    // The box is 400 wide, so both lines must have their middle at 200 whatever their own widths
    // are.
    const TextLayout two = TextLayout::Build(font, "a\nlonger line", s);
    ASSERT_EQ(two.lines.size(), 2u);
    for (const auto& l : two.lines) EXPECT_NEAR(l.x + l.width / 2, 200, 1.0f);
    // The slack is wider here because a quad's edge is compared with a line width made of
    // advances, and the two need not end at the same pixel.
    EXPECT_NEAR(RightEdge(two, 1), 200 + two.lines[1].width / 2, 3.0f);
}

TEST(UiText, CyrillicAndTurkishHaveRealGlyphs) {
    Font& font = DejaVu();
    TextLayout::Settings s;
    s.pixelSize = 18;
    const struct {
        const char* text;
        int missing;
    } cases[] = {
        {"Привет, мир! Ёжик в тумане", 0},
        {"İstanbul'da ışık, ğ ş ç ö ü Ğ Ş Ç Ö Ü ı İ", 0},
        {"Hollowmere 漢", 1},  // the font has no CJK: the check does catch a gap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout layout = TextLayout::Build(font, c.text, s);
        EXPECT_EQ(layout.missingGlyphs, c.missing);
        int drawn = 0;
        for (const auto& g : layout.glyphs) {
            // Spaces have nothing to draw, so they are left out both here and in the count that
            // `drawn` is compared with.
            if (g.codepoint == U' ') continue;
            if (c.missing == 0) {
                // Index 0 is the font's glyph for characters it lacks. The case with a known gap
                // is exempt, since one of its characters has to end up there.
                EXPECT_NE(g.glyphIndex, 0)
                    << "U+" << std::hex << static_cast<uint32_t>(g.codepoint);
            }
            if (g.page >= 0 && g.size.x > 0 && g.size.y > 0) ++drawn;
        }
        // This holds for the case with the gap too: the missing character must still get a visible
        // quad instead of vanishing.
        EXPECT_EQ(drawn, static_cast<int>(
                             std::count_if(layout.glyphs.begin(), layout.glyphs.end(),
                                           [](const auto& g) { return g.codepoint != U' '; })));
    }
    // The atlas really holds coverage where the glyph of 'Ж' was put.
    const Font::Glyph& zhe = font.GetGlyph(font.GlyphIndex(U'Ж'), 18);
    // The page number is used as an index next, so a negative one has to stop the test first.
    ASSERT_GE(zhe.page, 0);
    const Texture& page = *font.Pages()[static_cast<size_t>(zhe.page)];
    int covered = 0;
    // Texture coordinates are fractions of the page, so they are scaled back to pixels: 0.25 on a
    // page 512 wide is column 128.
    const int x0 = static_cast<int>(zhe.uvMin.x * page.Width()),
              x1 = static_cast<int>(zhe.uvMax.x * page.Width());
    const int y0 = static_cast<int>(zhe.uvMin.y * page.Height()),
              y1 = static_cast<int>(zhe.uvMax.y * page.Height());
    for (int y = y0; y < y1; ++y) {
        // Pixels are four bytes each, stored row by row, and byte 3 holds the coverage. On a page
        // 512 wide, x 2 and y 1 read byte (512 + 2) * 4 + 3 = 2059.
        for (int x = x0; x < x1; ++x)
            covered += page.Pixels()[(static_cast<size_t>(y) * page.Width() + x) * 4 + 3] > 128;
    }
    // More than a fifth of the cell must be covered: a 10 x 10 cell needs at least 21 such pixels.
    // An empty cell fails as well, since 0 is not greater than 0.
    EXPECT_GT(covered, (x1 - x0) * (y1 - y0) / 5);
}

TEST(UiText, TextComponentDrawsItsGlyphsInsideItsRectangle) {
    const Rect box{100, 200, 300, 120};
    Json scene = CanvasScene({Box("Label", box,
                                  {{{"type", "Text"},
                                    {"text", "Ünlü şarkı — Песня"},
                                    {"fontSize", 28},
                                    {"alignment", "middleCenter"},
                                    {"color", {1, 0, 0, 1}}}}),
                              Box("Fit", {600, 100, 200, 60},
                                  {{{"type", "Text"},
                                    {"text", "A long line that has to shrink to fit into its box"},
                                    {"resizeTextForBestFit", true},
                                    {"resizeTextMinSize", 6},
                                    {"resizeTextMaxSize", 60}}})});
    TestApp app(scene, {});
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // Headless runs make no overlay geometry unless asked: this test reads it.
    app.GetWorld().Service<UISystem>().SetBuildsGeometry(true);
    app.Frame();
    auto* text = app.Get<Text>("Canvas/Label");
    ASSERT_TRUE(text->ResolvedFont());
    const TextLayout& layout = text->Layout();
    EXPECT_EQ(layout.missingGlyphs, 0);
    // The canvas reference size equals the screen, so the scale is 1 and the font size arrives
    // unchanged in pixels.
    EXPECT_EQ(layout.pixelSize, 28);

    // Every glyph quad of the text is in the overlay, red, from the font's atlas, inside
    // the rectangle (overlay pixels count from the top: y 400..520).
    const ScreenDrawList& overlay = app.GetWorld().Service<UISystem>().Overlay();
    int quads = 0;
    for (const ScreenDrawCommand& c : overlay.Commands()) {
        // Only commands that draw from the font's first atlas page are looked at, so the quad
        // count relies on the glyphs being on that page.
        if (c.texture != text->ResolvedFont()->Pages()[0].get()) continue;
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
            const ScreenVertex& v = overlay.Vertices()[overlay.Indices()[i]];
            // The other text is not set to red, so its vertices are not held to this rectangle.
            if (v.color != Color{1, 0, 0, 1}) continue;
            EXPECT_GE(v.position.x, box.x);
            EXPECT_LE(v.position.x, box.XMax());
            EXPECT_GE(v.position.y, kScreenHeight - box.YMax());
            EXPECT_LE(v.position.y, kScreenHeight - box.y);
        }
        // A quad is two triangles, six indices. Whole commands are counted whatever their colour,
        // so `quads` covers both texts and `drawable` has to add up both layouts.
        quads += static_cast<int>(c.indexCount / 6);
    }
    int drawable = 0;
    for (const auto& g : layout.glyphs) drawable += g.page >= 0;
    auto* fit = app.Get<Text>("Canvas/Fit");
    for (const auto& g : fit->Layout().glyphs) drawable += g.page >= 0;
    EXPECT_EQ(quads, drawable);

    // Best fit: the chosen size fits the box; one size larger would not.
    const TextLayout& fitted = fit->Layout();
    // A size strictly between the two limits shows that it was fitted and not just clamped to one
    // of them.
    EXPECT_LT(fitted.pixelSize, 60);
    EXPECT_GT(fitted.pixelSize, 6);
    EXPECT_LE(fitted.size.y, 60.5f);
    EXPECT_LE(fitted.size.x, 200.5f);
    // Lays the same text out again one size up in the same 200 x 60 box. Spilling over in either
    // direction is enough to prove that the chosen size was the largest.
    TextLayout::Settings bigger;
    bigger.pixelSize = fitted.pixelSize + 1;
    bigger.box = {200, 60};
    // Only the measured size matters here, so no glyph images are needed.
    bigger.rasterise = false;
    const TextLayout over = TextLayout::Build(*fit->ResolvedFont(), fit->text, bigger);
    EXPECT_TRUE(over.size.y > 60.5f || over.size.x > 200.5f);
}

TEST(UiText, Utf8DecodingReplacesBrokenBytes) {
    // The four characters take one, two, three and four bytes, so each UTF-8 sequence length is
    // decoded once.
    EXPECT_EQ(DecodeUtf8("aЖ€😀"), std::u32string(U"aЖ€😀"));
    // The byte FF never occurs in UTF-8: it becomes one replacement character and decoding goes on
    // with the next byte. The literal is split because "b" would otherwise be read as another hex
    // digit of the escape.
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b"),
              std::u32string(U"a\uFFFDb"));
    // D0 announces a two-byte sequence, but the string ends before the second byte.
    EXPECT_EQ(DecodeUtf8("\xD0"), std::u32string(U"\uFFFD"));  // cut short
}

}  // namespace
}  // namespace hm::test
