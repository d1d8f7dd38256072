#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Status.h"
#include "engine/data/Asset.h"
#include "engine/render/Texture.h"

namespace hm {

// A TrueType or OpenType font (a ".ttf"/".otf" asset). Glyphs are rasterised on demand,
// per pixel size, into atlas pages (RGBA textures: white, coverage in alpha) that the
// overlay draws from. Sizes are pixels per em.
class Font : public Asset {
public:
    static constexpr int kPageSize = 1024;     // pixels, square
    static constexpr int kMaxPixelSize = 256;  // larger requests are drawn at this size

    Font();
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The reason when the file is not a font (LoadFile's names the file).
    Status LoadFile(const std::filesystem::path& file);
    Status LoadMemory(std::vector<uint8_t> data);
    bool Loaded() const;

    struct VerticalMetrics {
        float ascent = 0;   // above the baseline, pixels (positive)
        float descent = 0;  // below the baseline, pixels (positive)
        float lineGap = 0;
        float LineHeight() const { return ascent + descent + lineGap; }
    };
    VerticalMetrics Metrics(int pixelSize) const;

    // 0 when the font has no glyph for the code point.
    int GlyphIndex(char32_t codepoint) const;
    float Advance(int glyphIndex, int pixelSize) const;  // pixels
    float Kerning(int leftGlyph, int rightGlyph, int pixelSize) const;

    struct Glyph {
        int index = 0;
        // The bitmap's box relative to the pen on the baseline, pixels, y down.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int page = -1;  // -1: nothing to draw (a space)
        Vec2 uvMin{0, 0}, uvMax{0, 0};
    };
    // Rasterises the glyph into an atlas page the first time it is asked for.
    const Glyph& GetGlyph(int glyphIndex, int pixelSize);

    const std::vector<std::shared_ptr<Texture>>& Pages() const { return pages_; }
    size_t CachedGlyphCount() const { return glyphs_.size(); }

private:
    struct Impl;
    bool Place(int width, int height, int& x, int& y);

    std::unique_ptr<Impl> impl_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<std::shared_ptr<Texture>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;  // packing on the last page
};

}  // namespace hm
