/*
 * Brings any requested size, depth and sample count to values the texture accepts before storing
 * them.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace hm {

int RenderTexture::ValidDepthBits(int bits) {
    // Depth rounds up: 1 gives 16, 17 gives 24, and 24 is the ceiling.
    return bits <= 0 ? 0 : bits <= 16 ? 16 : 24;
}

int RenderTexture::ValidMsaaSamples(int samples) {
    // Samples round down, so 7 gives 4.
    if (samples >= 8) return 8;
    if (samples >= 4) return 4;
    if (samples >= 2) return 2;
    return 1;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, int msaaSamples)
    : depthBits_(ValidDepthBits(depthBits)), msaaSamples_(ValidMsaaSamples(msaaSamples)) {
    SetSizeWithoutPixels(std::max(1, width), std::max(1, height));
    filter = Filter::Bilinear;
}

}  // namespace hm
