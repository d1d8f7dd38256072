/*
 * Opens font files with FreeType, answers metric queries in pixels and packs rendered glyphs into
 * atlas pages. LoadFile reads the bytes and hands them to LoadMemory, which swaps in a new face
 * only once it has been accepted. Metrics, Advance and Kerning scale font units linearly and leave
 * the face's pixel size alone; GetGlyph sets that size, renders, asks Place for a spot on the last
 * page and caches the result. The face, the glyph cache, the pages and the shelf position belong
 * together and are replaced together on a load.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"

namespace hm {

// The font through FreeType, which checks every table of the file against its size before
// using it: a truncated or hostile font is an error at load, not a read past its end.
struct Font::Impl {
    // FreeType reads from this buffer without copying it, so it must stay unchanged for as long as
    // the face lives.
    std::vector<uint8_t> data;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int sizeSet = 0;                           // pixels per em the face is set to
    int ascent = 0, descent = 0, lineGap = 0;  // font units, descent negative
    int unitsPerEm = 0;

    // The face goes before the library that owns it; the bytes are freed after both, since members
    // are destroyed after this body.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    float Scale(int pixelSize) const {
        return static_cast<float>(pixelSize) / static_cast<float>(unitsPerEm);
    }
    // Skips the FreeType call when the face already has the size. A failure leaves sizeSet alone,
    // so the next request tries again.
    bool SetSize(int pixelSize) {
        if (sizeSet == pixelSize) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        sizeSet = pixelSize;
        return true;
    }
};

namespace {

// The initialiser runs for its side effect: it registers the loader during static initialisation.
// The constant itself carries no information.
const bool kFontLoaderRegistered = [] {
    Resources::RegisterLoader(std::type_index(typeid(Font)),
                              Resources::Loader{{".ttf", ".otf"},
                                                [](const std::filesystem::path& file,
                                                   LoadContext& ctx) -> std::shared_ptr<Asset> {
                                                    auto font = std::make_shared<Font>();
                                                    const Status loaded = font->LoadFile(file);
                                                    if (!loaded) {
                                                        ctx.Error(loaded.Text());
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

// An empty Impl from the start lets Loaded test the face without first testing impl_.
Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

Status Font::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Status::Failure(file.string() + ": cannot be read");
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (const Status loaded = LoadMemory(std::move(data)); !loaded)
        return Status::Failure(file.string() + ": " + loaded.Text());
    return {};
}

// Everything is built in a separate Impl, so a failed load leaves the previous font and its atlas
// usable.
Status Font::LoadMemory(std::vector<uint8_t> data) {
    auto impl = std::make_unique<Impl>();
    impl->data = std::move(data);
    if (FT_Init_FreeType(&impl->library) != 0) {
        impl->library = nullptr;
        return Status::Failure("the font library could not start");
    }
    const FT_Error e =
        impl->data.empty()
            ? FT_Err_Unknown_File_Format
            : FT_New_Memory_Face(impl->library, impl->data.data(),
                                 static_cast<FT_Long>(impl->data.size()), 0, &impl->face);
    // Bitmap-only fonts are refused because every size is scaled from outlines, and zero units per
    // em would make Scale divide by zero.
    if (e != 0 || !impl->face || !FT_IS_SCALABLE(impl->face) || impl->face->units_per_EM == 0) {
        // After an error the handle must not reach FT_Done_Face; a face that opened but was
        // refused keeps it and is released with impl.
        if (e != 0) impl->face = nullptr;
        return Status::Failure(
            "not a TrueType or OpenType font, or a broken one" +
            (e != 0 ? " (FreeType error " + std::to_string(e) + ")" : std::string()));
    }
    FT_Face face = impl->face;
    impl->unitsPerEm = face->units_per_EM;
    impl->ascent = face->ascender;
    impl->descent = face->descender;
    // The descender is negative, so the subtraction adds it: height 2500, ascender 1900 and
    // descender -500 leave a gap of 100. A height smaller than the two gives 0.
    impl->lineGap = std::max(0, face->height - (face->ascender - face->descender));
    impl_ = std::move(impl);
    // Cached glyphs hold page indexes and UVs of the old atlas, so cache, pages and shelf restart
    // together. References returned by GetGlyph end here.
    glyphs_.clear();
    pages_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    return {};
}

bool Font::Loaded() const {
    return impl_->face != nullptr;
}

Font::VerticalMetrics Font::Metrics(int pixelSize) const {
    if (!Loaded()) return {};
    const float s = impl_->Scale(ClampSize(pixelSize));
    // With 1000 units per em, an ascent of 800 and a descent of -200 become 16 and 4 pixels at
    // size 20.
    return {static_cast<float>(impl_->ascent) * s, static_cast<float>(-impl_->descent) * s,
            static_cast<float>(impl_->lineGap) * s};
}

int Font::GlyphIndex(char32_t codepoint) const {
    if (!Loaded()) return 0;
    return static_cast<int>(FT_Get_Char_Index(impl_->face, static_cast<FT_ULong>(codepoint)));
}

float Font::Advance(int glyphIndex, int pixelSize) const {
    if (!Loaded() || glyphIndex < 0) return 0;
    // FT_LOAD_NO_SCALE returns font units whatever size the face is set to: 1024 units of 2048 per
    // em at size 32 are 16 pixels.
    FT_Fixed advance = 0;
    if (FT_Get_Advance(impl_->face, static_cast<FT_UInt>(glyphIndex), FT_LOAD_NO_SCALE, &advance) !=
        0)
        return 0;
    return static_cast<float>(advance) * impl_->Scale(ClampSize(pixelSize));
}

float Font::Kerning(int left, int right, int pixelSize) const {
    if (!Loaded() || left < 0 || right < 0 || !FT_HAS_KERNING(impl_->face)) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(impl_->face, static_cast<FT_UInt>(left), static_cast<FT_UInt>(right),
                       FT_KERNING_UNSCALED, &delta) != 0)
        return 0;
    return static_cast<float>(delta.x) * impl_->Scale(ClampSize(pixelSize));
}

// Shelf packing: glyphs go left to right in rows as high as their tallest member, and earlier
// pages are never revisited. A first glyph of 10x12 lands at (1, 1), moves the next one to x 12
// and makes the shelf 13 high, so the following row starts at y 14.
bool Font::Place(int width, int height, int& x, int& y) {
    constexpr int kPad = 1;  // keeps bilinear filtering from reading a neighbour
    if (width + 2 * kPad > kPageSize || height + 2 * kPad > kPageSize) return false;
    if (pages_.empty() || shelfX_ + width + kPad > kPageSize) {
        shelfX_ = kPad;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    // Checked after the row change, since the new row may no longer fit below the previous one.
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
    // The clamped size is at most 256 and stays inside the low 16 bits, so glyph and size cannot
    // mix: glyph 5 at size 32 gives 327712.
    const uint64_t key =
        (static_cast<uint64_t>(glyphIndex) << 16) | static_cast<uint64_t>(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    g.index = glyphIndex;
    // Unhinted outlines, as designed; a glyph the font cannot give is drawn as nothing.
    if (Loaded() && glyphIndex >= 0 && impl_->SetSize(pixelSize) &&
        FT_Load_Glyph(impl_->face, static_cast<FT_UInt>(glyphIndex),
                      FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0 &&
        impl_->face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        const FT_GlyphSlot slot = impl_->face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
        g.x0 = slot->bitmap_left;
        // FreeType measures bitmap_top upwards and the box counts down: a top of 12 with 15 rows
        // gives y0 -12 and y1 3.
        g.y0 = -slot->bitmap_top;
        g.x1 = g.x0 + w;
        g.y1 = g.y0 + h;
        int x = 0, y = 0;
        // Empty bitmaps and glyphs too large for a page keep page -1 but still have their box.
        if (w > 0 && h > 0 && Place(w, h, x, y)) {
            Texture& page = *pages_.back();
            for (int row = 0; row < h; ++row) {
                // Rows are pitch bytes apart, which may differ from the width.
                const uint8_t* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                for (int col = 0; col < w; ++col) {
                    const size_t at =
                        (static_cast<size_t>(y + row) * kPageSize + static_cast<size_t>(x + col)) *
                        4;
                    page.Pixels()[at + 3] = line[col];
                }
            }
            page.MarkChanged();
            // Place puts glyphs on the last page, so its index is the right one.
            g.page = static_cast<int>(pages_.size()) - 1;
            const float inv = 1.0f / kPageSize;
            g.uvMin = {static_cast<float>(x) * inv, static_cast<float>(y) * inv};
            g.uvMax = {static_cast<float>(x + w) * inv, static_cast<float>(y + h) * inv};
        }
    }
    // Failures are cached too, so a glyph that cannot be rendered is not tried again. Map growth
    // does not move the returned reference.
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace hm
