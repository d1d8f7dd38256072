#include "engine/render/ShadowCache.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "engine/mesh/Mesh.h"

namespace hm {
namespace {

// FNV-1a over raw bytes.
uint64_t Hash(uint64_t h, const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// What a view draws. A view without casters is an empty layer wherever its light stands,
// so its matrix does not count.
uint64_t ViewKey(const ShadowView& v, const std::vector<ShadowCaster>& casters, int resolution) {
    uint64_t key = Hash(14695981039346656037ull, &resolution, sizeof resolution);
    key = Hash(key, &v.casterCount, sizeof v.casterCount);
    if (v.casterCount == 0) return key;
    key = Hash(key, glm::value_ptr(v.viewProjection), 16 * sizeof(float));
    for (uint32_t c = v.firstCaster; c < v.firstCaster + v.casterCount; ++c) {
        const ShadowCaster& caster = casters[c];
        const uint64_t mesh[2] = {caster.mesh->Id(), caster.mesh->Version()};
        key = Hash(key, mesh, sizeof mesh);
        key = Hash(key, glm::value_ptr(caster.model), 16 * sizeof(float));
        // A skinned caster's pose.
        if (caster.boneRows && caster.boneCount > 0)
            key = Hash(key, caster.boneRows,
                       static_cast<size_t>(caster.boneCount) * 3 * sizeof(Vec4));
    }
    return key;
}

}  // namespace

void ShadowCache::Clear() {
    for (Layer& l : layers_) l = Layer{};
    layerCount_ = 0;
}

int ShadowCache::Allocate(int count) const {
    // Free layers first; then layers whose light went away this frame (they are lost).
    for (const bool freeOnly : {true, false}) {
        int run = 0;
        for (int i = 0; i < kLayers; ++i) {
            const Layer& l = layers_[i];
            const bool usable = !l.claimed && (!freeOnly || l.light == 0);
            run = usable ? run + 1 : 0;
            if (run == count) return i - count + 1;
        }
    }
    return -1;
}

void ShadowCache::Update(std::vector<LightData>& lights, std::vector<ShadowView>& views,
                         const std::vector<ShadowCaster>& casters, int resolution, int redrawBudget,
                         int64_t frame) {
    // Maps of another size are made afresh, empty.
    if (resolution != resolution_) Clear();
    resolution_ = resolution;
    layerCount_ = 0;
    for (Layer& l : layers_) l.claimed = false;
    struct Want {
        LightData* light;
        int firstView, count, block;
    };
    std::vector<Want> wants;
    for (LightData& l : lights) {
        if (l.shadowLayer < 0) continue;
        const int count = l.type == 0 ? 6 : 1;
        if (l.shadowLayer + count > static_cast<int>(views.size())) {
            l.shadowLayer = -1;
            continue;
        }
        wants.push_back(Want{&l, l.shadowLayer, count, -1});
    }
    // A light keeps the layers it held, if it still holds all of them.
    for (Want& w : wants) {
        for (int b = 0; b + w.count <= kLayers && w.block < 0; ++b) {
            bool held = true;
            for (int f = 0; f < w.count && held; ++f)
                held = layers_[b + f].light == w.light->id && layers_[b + f].face == f &&
                       !layers_[b + f].claimed;
            if (!held) continue;
            w.block = b;
            for (int f = 0; f < w.count; ++f) layers_[b + f].claimed = true;
        }
    }
    bool fits = true;
    for (Want& w : wants) {
        if (w.block >= 0) continue;
        w.block = Allocate(w.count);
        if (w.block < 0) {
            fits = false;
            break;
        }
        for (int f = 0; f < w.count; ++f) layers_[w.block + f].claimed = true;
    }
    if (!fits) {
        // Scattered: lay every light out again from the first layer (the planner keeps
        // them within kLayers); the layers that change hands are drawn again.
        int next = 0;
        for (Want& w : wants) {
            w.block = next;
            next += w.count;
        }
    }
    std::vector<int> moved;  // layers whose light or casters moved since they were drawn
    for (const Want& w : wants) {
        w.light->shadowLayer = w.block;
        for (int f = 0; f < w.count; ++f) {
            const int index = w.block + f;
            ShadowView& v = views[static_cast<size_t>(w.firstView + f)];
            Layer& layer = layers_[index];
            layer.claimed = true;
            if (layer.light != w.light->id || layer.face != f) {
                layer = Layer{w.light->id, f, 0, 0, false, true};
            }
            v.layer = index;
            v.draw = false;
            v.key = ViewKey(v, casters, resolution);
            layerCount_ = std::max(layerCount_, index + 1);
            if (v.casterCount == 0 && layer.drawn && layer.key == v.key) {
                // Empty either way: only the matrix follows.
                std::memcpy(&matrices_[index * 16], glm::value_ptr(v.viewProjection),
                            16 * sizeof(float));
                continue;
            }
            if (!layer.drawn || (layer.key != v.key && frame - layer.drawnFrame > kMaxLagFrames))
                v.draw = true;
            else if (layer.key != v.key)
                moved.push_back(w.firstView + f);
        }
    }
    std::stable_sort(moved.begin(), moved.end(), [&](int a, int b) {
        return layers_[views[static_cast<size_t>(a)].layer].drawnFrame <
               layers_[views[static_cast<size_t>(b)].layer].drawnFrame;
    });
    const size_t allowed =
        redrawBudget > 0 ? std::min(moved.size(), static_cast<size_t>(redrawBudget)) : moved.size();
    for (size_t i = 0; i < allowed; ++i) views[static_cast<size_t>(moved[i])].draw = true;
    for (ShadowView& v : views) {
        if (!v.draw || v.layer < 0) continue;
        Layer& layer = layers_[v.layer];
        layer.key = v.key;
        layer.drawnFrame = frame;
        layer.drawn = true;
        std::memcpy(&matrices_[v.layer * 16], glm::value_ptr(v.viewProjection), 16 * sizeof(float));
    }
}

}  // namespace hm
