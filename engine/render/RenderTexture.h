#pragma once
#include <memory>

#include "engine/render/Texture.h"

namespace hm {

// A texture that cameras and full-screen passes draw into; its pixels live on the GPU
// only. Temporary ones come from the renderer's pool (RenderSystem::Temporaries()).
class RenderTexture : public Texture {
public:
    // depthBits: 0 (none), 16 or 24. msaaSamples: 1 (none), 2, 4 or 8; a multisampled
    // texture is resolved when a camera has finished drawing into it.
    RenderTexture(int width, int height, int depthBits = 24, int msaaSamples = 1);

    // The values a texture takes for what was asked: 0, 16 or 24; 1, 2, 4 or 8.
    static int ValidDepthBits(int bits);
    static int ValidMsaaSamples(int samples);

    int DepthBits() const { return depthBits_; }
    int MsaaSamples() const { return msaaSamples_; }

private:
    int depthBits_;
    int msaaSamples_;
};

}  // namespace hm
