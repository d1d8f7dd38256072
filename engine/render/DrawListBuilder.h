#pragma once
#include <memory>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace hm {

class Camera;
class Light;
class Material;
class MeshRenderer;

// Chooses what one camera draws and in which order: renderers on the camera's layers,
// within their layer's culling distance and inside the view; opaque ones ordered by shader,
// texture, material and mesh (fewest state changes), transparent ones from back to front.
// Each draw gets the directional lights and the nearest point and spot lights that reach it.
class DrawListBuilder {
public:
    static constexpr int kMaxLightsPerDraw = 4;

    static void CollectLights(const std::vector<Light*>& lights, std::vector<LightData>& out);
    // `fallback` draws renderers without a usable material (may be null: they are skipped).
    static void Build(const Camera& camera, const std::vector<MeshRenderer*>& renderers,
                      const std::vector<LightData>& lights, const Material* fallback,
                      std::vector<DrawItem>& out, RenderStats& stats);
};

}  // namespace hm
