/*
 * Hands out shared render textures and reuses them when size, depth and samples match exactly. An
 * entry stays in the list while its texture is out: Get marks it taken, Release marks it free, and
 * Trim and Clear erase free entries only.
 */
#include "engine/render/RenderTexturePool.h"

#include <algorithm>

#include "engine/render/RenderTexture.h"

namespace hm {

std::shared_ptr<RenderTexture> RenderTexturePool::Get(int width, int height, int depthBits,
                                                      int msaaSamples) {
    // Normalises the request as the RenderTexture constructor does. Otherwise a request for 20
    // depth bits would not match the 24 that was stored, and each such call would add another
    // texture.
    width = std::max(1, width);
    height = std::max(1, height);
    depthBits = RenderTexture::ValidDepthBits(depthBits);
    msaaSamples = RenderTexture::ValidMsaaSamples(msaaSamples);
    for (Entry& e : entries_) {
        const RenderTexture& t = *e.texture;
        if (!e.taken && t.Width() == width && t.Height() == height && t.DepthBits() == depthBits &&
            t.MsaaSamples() == msaaSamples) {
            e.taken = true;
            e.idleFrames = 0;
            return e.texture;
        }
    }
    entries_.push_back(
        {std::make_shared<RenderTexture>(width, height, depthBits, msaaSamples), true, 0});
    return entries_.back().texture;
}

void RenderTexturePool::Release(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    for (Entry& e : entries_) {
        if (e.texture == texture) {
            e.taken = false;
            e.idleFrames = 0;
        }
    }
}

void RenderTexturePool::Trim(int frames) {
    for (Entry& e : entries_) {
        if (!e.taken) ++e.idleFrames;
    }
    // With frames = 3, a released texture survives three calls and goes on the fourth, when its
    // count reaches 4.
    std::erase_if(entries_, [frames](const Entry& e) { return !e.taken && e.idleFrames > frames; });
}

void RenderTexturePool::Clear() {
    std::erase_if(entries_, [](const Entry& e) { return !e.taken; });
}

int RenderTexturePool::PooledCount() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.taken; }));
}

}  // namespace hm
