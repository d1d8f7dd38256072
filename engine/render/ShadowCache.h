#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace hm {

// Keeps the layers of the shadow maps from frame to frame. A light keeps the same layers
// while it casts shadows; a layer is drawn again only when what it shows (its light's view,
// the maps' size, its casters and where they stand) differs from what it held when it was
// last drawn, however many frames went by undrawn in between. A layer that changes hand is
// always drawn; of the layers whose light or casters moved, at most `redrawBudget` per
// frame are drawn, those drawn longest ago first, and the others keep the view they were
// drawn with (the lit shaders sample each layer through the matrix it was drawn with).
// A moved layer more than kMaxLagFrames behind is drawn whatever the budget: after frames
// that were not drawn at all (a picture run draws only near its screenshots) no side of a
// light shows where it stood seconds ago.
class ShadowCache {
public:
    static constexpr int kLayers = 24;  // as ShadowPlanner::kMaxLayers
    static constexpr int64_t kMaxLagFrames = 4;

    // `views` and `lights` as ShadowPlanner::Plan left them: a light's views follow each
    // other from its shadowLayer. Sets each view's layer and draw, and moves each light's
    // shadowLayer to its first layer (-1 when no layers were free). `frame` counts every
    // frame of the run, drawn or not.
    void Update(std::vector<LightData>& lights, std::vector<ShadowView>& views,
                const std::vector<ShadowCaster>& casters, int resolution, int redrawBudget,
                int64_t frame);
    // The layers' matrices as they were drawn, 16 floats each; layers up to LayerCount().
    const float* Matrices() const { return matrices_; }
    int LayerCount() const { return layerCount_; }
    // Every layer empty, as maps just made (they are, at another resolution).
    void Clear();

private:
    struct Layer {
        uint64_t light = 0;  // LightData::id of the holder; 0 free
        int face = 0;
        uint64_t key = 0;  // what it held when drawn
        int64_t drawnFrame = 0;
        bool drawn = false;
        bool claimed = false;  // by a view this frame
    };
    int Allocate(int count) const;

    Layer layers_[kLayers];
    float matrices_[kLayers * 16] = {};
    int layerCount_ = 0;
    int resolution_ = 0;
};

}  // namespace hm
