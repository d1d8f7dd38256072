// Broken font files: a located error when the font cannot be read, and never a read past
// the end of the file, whatever its tables claim.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/data/Resources.h"
#include "engine/ui/Font.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

std::vector<uint8_t> DejaVuBytes() {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Everything a text asks of a font, over a few glyphs and sizes.
void UseFont(Font& font) {
    (void)font.Metrics(24);
    int previous = 0;
    for (char32_t c : {U'A', U'V', U'g', U'\u00e9', U'\u20ac', U' '}) {
        const int glyph = font.GlyphIndex(c);
        (void)font.Advance(glyph, 24);
        (void)font.Kerning(previous, glyph, 24);
        (void)font.GetGlyph(glyph, 24);
        (void)font.GetGlyph(glyph, Font::kMaxPixelSize);
        previous = glyph;
    }
}

TEST(BrokenFont, TruncatedAndCorruptFontsAreErrorsOrSafe) {
    const std::vector<uint8_t> good = DejaVuBytes();
    ASSERT_GT(good.size(), 100000u);
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        bool mustRefuse;
    };
    std::vector<Case> cases = {
        {"empty", {}, true},
        {"a header only", {good.begin(), good.begin() + 12}, true},
        {"the table directory only", {good.begin(), good.begin() + 400}, true},
        {"not a font", std::vector<uint8_t>(5000, 0x41), true},
    };
    // Cut at many places: tables that the directory promises end past the file.
    for (size_t cut : {1000u, 5000u, 20000u, 100000u, 300000u, 600000u}) {
        cases.push_back(
            {"cut at " + std::to_string(cut), {good.begin(), good.begin() + cut}, false});
    }
    // Offsets of the table directory pointed far beyond the end.
    std::vector<uint8_t> farTables(good.begin(), good.begin() + 20000);
    for (size_t entry = 12; entry + 16 <= 12 + 16 * 8; entry += 16) {
        farTables[entry + 8] = 0x7f;  // offset high byte
    }
    cases.push_back({"tables far past the end", farTables, true});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font;
        const Status status = font.LoadMemory(c.bytes);
        const bool loaded = status.Ok();
        const std::string error = status.Text();
        if (c.mustRefuse) {
            EXPECT_FALSE(loaded);
        }
        if (!loaded) {
            EXPECT_EQ(error.rfind("not a TrueType or OpenType font", 0), 0u) << error;
            EXPECT_FALSE(font.Loaded());
        }
        UseFont(font);  // safe either way
    }
}

TEST(BrokenFont, ABrokenFontAssetNamesItsFile) {
    const auto dir = test::MakeTempDir("hm-broken-font");
    std::filesystem::create_directories(dir / "fonts");
    const std::vector<uint8_t> good = DejaVuBytes();
    std::ofstream(dir / "fonts" / "cut.ttf", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), 400);
    Resources resources(dir);
    Status why;
    EXPECT_EQ(resources.Load<Font>("fonts/cut.ttf", &why), nullptr);
    ASSERT_EQ(why.Count(), 1u);
    EXPECT_NE(why.Errors()[0].find("fonts/cut.ttf"), std::string::npos) << why.Text();
    EXPECT_NE(why.Errors()[0].find("not a TrueType or OpenType font"), std::string::npos)
        << why.Text();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hm
