// Fonts: a font or an error; a loaded one lays out and draws any text.
#include "engine/ui/Font.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hm::Font font;
    if (!font.LoadMemory(hm::fuzz::Bytes(data, size))) return 0;
    (void)font.Metrics(24);
    int previous = 0;
    for (char32_t c : {U'A', U'V', U'g', U'é', U'€', U'\u0416', U' '}) {
        const int glyph = font.GlyphIndex(c);
        (void)font.Advance(glyph, 24);
        (void)font.Kerning(previous, glyph, 24);
        (void)font.GetGlyph(glyph, 24);
        (void)font.GetGlyph(glyph, 256);
        previous = glyph;
    }
    return 0;
}
