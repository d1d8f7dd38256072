#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"

namespace hm {

struct Font::Impl {
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units

    float Scale(int pixelSize) const {
        return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    }
};

namespace {

const bool kFontLoaderRegistered = [] {
    Resources::RegisterLoader(std::type_index(typeid(Font)),
                              Resources::Loader{{".ttf", ".otf"},
                                                [](const std::filesystem::path& file,
                                                   LoadContext& ctx) -> std::shared_ptr<Asset> {
                                                    auto font = std::make_shared<Font>();
                                                    std::string error;
                                                    if (!font->LoadFile(file, error)) {
                                                        ctx.Error(error);
                                                        return nullptr;
                                                    }
                                                    return font;
                                                }});
    return true;
}();

int ClampSize(int pixelSize) {
    return std::clamp(pixelSize, 1, Font::kMaxPixelSize);
}

}  // namespace

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

bool Font::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (!LoadMemory(std::move(data), error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

bool Font::LoadMemory(std::vector<uint8_t> data, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->data = std::move(data);
    const int offset = impl->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        error = "not a TrueType or OpenType font";
        return false;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    impl_ = std::move(impl);
    glyphs_.clear();
    pages_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    return true;
}

bool Font::Loaded() const {
    return !impl_->data.empty();
}

Font::VerticalMetrics Font::Metrics(int pixelSize) const {
    if (!Loaded()) return {};
    const float s = impl_->Scale(ClampSize(pixelSize));
    return {impl_->ascent * s, -impl_->descent * s, impl_->lineGap * s};
}

int Font::GlyphIndex(char32_t codepoint) const {
    if (!Loaded()) return 0;
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
}

float Font::Advance(int glyphIndex, int pixelSize) const {
    if (!Loaded()) return 0;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyphIndex, &advance, &bearing);
    return static_cast<float>(advance) * impl_->Scale(ClampSize(pixelSize));
}

float Font::Kerning(int left, int right, int pixelSize) const {
    if (!Loaded()) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left, right)) *
           impl_->Scale(ClampSize(pixelSize));
}

bool Font::Place(int width, int height, int& x, int& y) {
    constexpr int kPad = 1;  // keeps bilinear filtering from reading a neighbour
    if (width + 2 * kPad > kPageSize || height + 2 * kPad > kPageSize) return false;
    if (pages_.empty() || shelfX_ + width + kPad > kPageSize) {
        shelfX_ = kPad;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    if (pages_.empty() || shelfY_ + height + kPad > kPageSize) {
        auto page = std::make_shared<Texture>(kPageSize, kPageSize);
        // White everywhere, coverage in alpha: glyphs take the vertex colour.
        for (size_t i = 0; i < page->Pixels().size(); i += 4) {
            page->Pixels()[i] = page->Pixels()[i + 1] = page->Pixels()[i + 2] = 255;
            page->Pixels()[i + 3] = 0;
        }
        page->MarkChanged();
        pages_.push_back(std::move(page));
        shelfX_ = shelfY_ = kPad;
        shelfHeight_ = 0;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPad;
    shelfHeight_ = std::max(shelfHeight_, height + kPad);
    return true;
}

const Font::Glyph& Font::GetGlyph(int glyphIndex, int pixelSize) {
    pixelSize = ClampSize(pixelSize);
    const uint64_t key =
        (static_cast<uint64_t>(glyphIndex) << 16) | static_cast<uint64_t>(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    g.index = glyphIndex;
    if (Loaded()) {
        const float s = impl_->Scale(pixelSize);
        stbtt_GetGlyphBitmapBox(&impl_->info, glyphIndex, s, s, &g.x0, &g.y0, &g.x1, &g.y1);
        const int w = g.x1 - g.x0, h = g.y1 - g.y0;
        int x = 0, y = 0;
        if (w > 0 && h > 0 && Place(w, h, x, y)) {
            Texture& page = *pages_.back();
            std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h));
            stbtt_MakeGlyphBitmap(&impl_->info, coverage.data(), w, h, w, s, s, glyphIndex);
            for (int row = 0; row < h; ++row) {
                for (int col = 0; col < w; ++col) {
                    const size_t at =
                        (static_cast<size_t>(y + row) * kPageSize + static_cast<size_t>(x + col)) *
                        4;
                    page.Pixels()[at + 3] =
                        coverage[static_cast<size_t>(row) * static_cast<size_t>(w) +
                                 static_cast<size_t>(col)];
                }
            }
            page.MarkChanged();
            g.page = static_cast<int>(pages_.size()) - 1;
            const float inv = 1.0f / kPageSize;
            g.uvMin = {static_cast<float>(x) * inv, static_cast<float>(y) * inv};
            g.uvMax = {static_cast<float>(x + w) * inv, static_cast<float>(y + h) * inv};
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace hm
