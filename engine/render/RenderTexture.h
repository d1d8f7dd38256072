#pragma once
#include <memory>

#include "engine/render/Texture.h"

namespace hm {

// A texture that cameras and full-screen passes draw into; its pixels live on the GPU
// only. Temporary ones come from a pool: take one for a pass, give it back when done;
// textures not taken again for a few frames are freed.
class RenderTexture : public Texture {
public:
    // depthBits: 0 (none), 16 or 24. msaaSamples: 1 (none), 2, 4 or 8; a multisampled
    // texture is resolved when a camera has finished drawing into it.
    RenderTexture(int width, int height, int depthBits = 24, int msaaSamples = 1);

    int DepthBits() const { return depthBits_; }
    int MsaaSamples() const { return msaaSamples_; }

    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                       int msaaSamples = 1);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Called once a frame by the renderer: frees pooled textures unused for `frames` frames.
    static void TrimTemporaries(int frames = 3);
    // Frees every pooled texture not taken (memory reclamation).
    static void ClearTemporaries();
    static int PooledCount();  // free ones waiting in the pool

private:
    int depthBits_;
    int msaaSamples_;
};

}  // namespace hm
