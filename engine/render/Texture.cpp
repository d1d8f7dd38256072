/*
 * Sizes a texture with or without CPU pixels, counting negative sizes as 0 and raising the version
 * each time.
 */
#include "engine/render/Texture.h"

namespace hm {

Texture::Texture(int width, int height) {
    Resize(width, height);
}

void Texture::Resize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    // Old pixels are not kept; all become transparent black.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    MarkChanged();
}

void Texture::SetSizeWithoutPixels(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.clear();
    MarkChanged();
}

}  // namespace hm
