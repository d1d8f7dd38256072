#pragma once
#include <memory>
#include <vector>

namespace hm {

class RenderTexture;

// The temporary render textures of one renderer (RenderSystem::Temporaries()): take one for
// a pass, give it back when done; textures not taken again for a few frames are freed.
// Each world's renderer has its own, so one world's textures never reach another's GL
// context.
class RenderTexturePool {
public:
    // depthBits: 0 (none), 16 or 24. msaaSamples: 1 (none), 2, 4 or 8.
    std::shared_ptr<RenderTexture> Get(int width, int height, int depthBits = 0,
                                       int msaaSamples = 1);
    void Release(const std::shared_ptr<RenderTexture>& texture);
    // Called once a frame by the renderer: frees pooled textures unused for `frames` frames.
    void Trim(int frames = 3);
    // Frees every pooled texture not taken (memory reclamation).
    void Clear();
    int PooledCount() const;  // free ones waiting in the pool

private:
    struct Entry {
        std::shared_ptr<RenderTexture> texture;
        bool taken = false;
        int idleFrames = 0;
    };
    std::vector<Entry> entries_;
};

}  // namespace hm
