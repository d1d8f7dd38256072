#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace hm {
namespace {

struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool taken = false;
    int idleFrames = 0;
};

struct Pool {
    std::mutex mutex;
    std::vector<PoolEntry> entries;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

int ValidDepth(int bits) {
    return bits <= 0 ? 0 : bits <= 16 ? 16 : 24;
}
int ValidSamples(int samples) {
    if (samples >= 8) return 8;
    if (samples >= 4) return 4;
    if (samples >= 2) return 2;
    return 1;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, int msaaSamples)
    : depthBits_(ValidDepth(depthBits)), msaaSamples_(ValidSamples(msaaSamples)) {
    SetSizeWithoutPixels(std::max(1, width), std::max(1, height));
    filter = Filter::Bilinear;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           int msaaSamples) {
    width = std::max(1, width);
    height = std::max(1, height);
    depthBits = ValidDepth(depthBits);
    msaaSamples = ValidSamples(msaaSamples);
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    for (PoolEntry& e : pool.entries) {
        const RenderTexture& t = *e.texture;
        if (!e.taken && t.Width() == width && t.Height() == height && t.DepthBits() == depthBits &&
            t.MsaaSamples() == msaaSamples) {
            e.taken = true;
            e.idleFrames = 0;
            return e.texture;
        }
    }
    pool.entries.push_back(
        {std::make_shared<RenderTexture>(width, height, depthBits, msaaSamples), true, 0});
    return pool.entries.back().texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    for (PoolEntry& e : pool.entries) {
        if (e.texture == texture) {
            e.taken = false;
            e.idleFrames = 0;
        }
    }
}

void RenderTexture::TrimTemporaries(int frames) {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    for (PoolEntry& e : pool.entries) {
        if (!e.taken) ++e.idleFrames;
    }
    std::erase_if(pool.entries,
                  [frames](const PoolEntry& e) { return !e.taken && e.idleFrames > frames; });
}

void RenderTexture::ClearTemporaries() {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    std::erase_if(pool.entries, [](const PoolEntry& e) { return !e.taken; });
}

int RenderTexture::PooledCount() {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    return static_cast<int>(std::count_if(pool.entries.begin(), pool.entries.end(),
                                          [](const PoolEntry& e) { return !e.taken; }));
}

}  // namespace hm
