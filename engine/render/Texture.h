#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Asset.h"

namespace hm {

// An image in RGBA8, kept on the CPU; a GPU back end uploads it when first drawn and
// again whenever its version changes. Rows run top to bottom.
class Texture : public Asset {
public:
    enum class Filter { Point, Bilinear };

    Texture() = default;
    Texture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::vector<uint8_t>& Pixels() { return pixels_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    void Resize(int width, int height);
    // Call after changing the pixels.
    void MarkChanged() { ++version_; }
    uint64_t Version() const { return version_; }

    Filter filter = Filter::Bilinear;
    bool repeat = false;

    // Owned by the GPU back end (its texture object); null until first uploaded.
    mutable std::shared_ptr<void> gpu;
    mutable uint64_t gpuVersion = 0;

protected:
    // A texture whose pixels live only on the GPU (a render texture).
    void SetSizeWithoutPixels(int width, int height);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

// A rectangle of a texture, as UI images show it. A PNG loaded as a sprite is the whole
// image.
class Sprite : public Asset {
public:
    std::shared_ptr<Texture> texture;
    Vec4 rect{0, 0, 0, 0};    // x, y, width, height in pixels of the texture
    Vec4 border{0, 0, 0, 0};  // left, bottom, right, top, for nine-slice images
};

}  // namespace hm
