#pragma once
#include <vector>

#include "engine/render/RenderBackend.h"

namespace hm {

class MeshRenderer;

// Chooses which lights cast shadows this frame and what each of their shadow views draws:
// of the spot and point lights with shadows, the `maxLights` nearest to the eye (the
// budget), with at most kMaxLayers views in all. A spot light's view looks down its cone;
// a point light gets six square views, one per axis. Casters are the active opaque
// renderers with castShadows whose bounds are inside the view and within the light's
// reach, leaving out a mesh whose bounds hold the light (its bulb). Lights without a view
// keep shadowLayer -1. Given the camera's view-projection, a light whose reach lies wholly
// outside the camera's view lights nothing seen and casts nothing.
class ShadowPlanner {
public:
    static constexpr int kMaxLayers = 24;  // as many as the lit shader's hm_ShadowMatrix

    static void Plan(Vec3 eye, int maxLights, int resolution,
                     const std::vector<MeshRenderer*>& renderers, std::vector<LightData>& lights,
                     std::vector<ShadowView>& views, std::vector<ShadowCaster>& casters,
                     const Mat4* cameraViewProjection = nullptr);

    // The view-projection matrix of side `face` (0..5: +x, -x, +y, -y, +z, -z) of a point
    // light, and of a spot light's cone; both reach from 5 cm to the light's range.
    static Mat4 PointFace(const LightData& light, int face, int resolution);
    static Mat4 SpotView(const LightData& light);
};

}  // namespace hm
