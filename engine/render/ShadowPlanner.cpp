/*
 * Plans a frame's shadow views in two passes: the first ranks the lights by distance to the eye,
 * the second gives each chosen light its views and gathers their casters. The casters of all views
 * share one list, and a view names its part of it by first index and count. A light's shadowLayer
 * is its first index in the view list, with a point light's six sides following each other in the
 * order of PointFace.
 */
#include "engine/render/ShadowPlanner.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/mesh/Mesh.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace hm {
namespace {

constexpr float kNear = 0.05f;
constexpr int kTransparentFrom = 2500;  // as the draw list: these do not cast

struct Candidate {
    size_t light;
    float distance;
};

// A side of a point light's cube sees a little more than 90°, so that the filter's taps
// at a side's edge still land inside it.
float PointFov(int resolution) {
    // The side itself ends where the tangent is 1; the extra 4 / resolution leaves about two
    // texels beyond it. At 1024 this gives about 90.2°, and at 16, the smallest size counted,
    // about 102.7°.
    return 2.0f * std::atan(1.0f + 4.0f / static_cast<float>(std::max(resolution, 16)));
}

void AddCasters(const LightData& light, const Mat4& viewProjection,
                const std::vector<MeshRenderer*>& renderers, std::vector<ShadowCaster>& out) {
    const Frustum frustum(viewProjection);
    for (const MeshRenderer* r : renderers) {
        if (!r->castShadows || !r->IsActiveAndEnabled()) continue;
        const Mesh* mesh = r->DrawnMesh();
        if (!mesh || mesh->indices.empty()) continue;
        // A mesh asset wearing its own materials casts as a whole (they are opaque).
        const Material* material = r->SharedMaterial().get();
        // A shared material decides by its queue alone; without one, a mesh that has no materials
        // of its own is left out.
        if (material ? material->RenderQueue() >= kTransparentFrom : mesh->materials.empty())
            continue;
        Vec3 centre;
        float radius = 0;
        r->WorldBounds(*mesh, centre, radius);
        // Bounds that only touch the light's reach still count: with range 10 and radius 2 a
        // centre up to 12 away passes.
        if (Distance(centre, light.position) > light.range + radius) continue;
        if (frustum.Outside(centre, radius)) continue;
        const Mat4 model = r->GetTransform().LocalToWorld();
        // A mesh around its own light (a bulb, a lantern's glass) would hide the light.
        const Vec3 local = Vec3(glm::inverse(model) * Vec4(light.position, 1.0f));
        // The light is tested in the mesh's own space, so a turned or scaled mesh keeps a tight
        // box. A negative value on all three axes means inside: with extents of 1, a light 0.5
        // from the centre on each axis gives -0.5 three times.
        const Vec3 off = glm::abs(local - mesh->BoundsCenter()) - mesh->BoundsExtents();
        if (off.x < 0 && off.y < 0 && off.z < 0) continue;
        ShadowCaster caster{mesh, model};
        caster.boneRows = r->BoneRows(caster.boneCount);
        out.push_back(caster);
    }
}

}  // namespace

Mat4 ShadowPlanner::PointFace(const LightData& light, int face, int resolution) {
    static const Vec3 kDirections[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                        {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    // The sides along y need another up vector, since lookAt cannot build axes from an up parallel
    // to the view direction.
    static const Vec3 kUps[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    const Vec3 d = kDirections[std::clamp(face, 0, 5)];
    const Mat4 view =
        glm::lookAtLH(light.position, light.position + d, kUps[std::clamp(face, 0, 5)]);
    // Keeps the far plane beyond the near one: a range of 0 still gives 0.1.
    const float farZ = std::max(light.range, kNear * 2);
    return glm::perspectiveLH_NO(PointFov(resolution), 1.0f, kNear, farZ) * view;
}

Mat4 ShadowPlanner::SpotView(const LightData& light) {
    Vec3 d = Normalized(light.direction);
    // A direction of no length would leave lookAt without an axis, so it counts as +z.
    if (SqrMagnitude(d) < 1e-12f) d = Vec3(0, 0, 1);
    // Near the vertical, y would be almost parallel to the view direction, so z takes over as up.
    const Vec3 up = std::abs(d.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAtLH(light.position, light.position + d, up);
    const float fov = std::clamp(light.spotAngle, 1.0f, 170.0f) * kDeg2Rad;
    const float farZ = std::max(light.range, kNear * 2);
    return glm::perspectiveLH_NO(fov, 1.0f, kNear, farZ) * view;
}

void ShadowPlanner::Plan(Vec3 eye, int maxLights, int resolution,
                         const std::vector<MeshRenderer*>& renderers,
                         std::vector<LightData>& lights, std::vector<ShadowView>& views,
                         std::vector<ShadowCaster>& casters, const Mat4* cameraViewProjection) {
    views.clear();
    casters.clear();
    for (LightData& l : lights) l.shadowLayer = -1;
    if (maxLights <= 0 || resolution <= 0) return;
    // Nearest first; ties keep the order the lights were enabled in.
    Candidate chosen[kMaxLayers];
    int count = 0;
    // The identity only fills the object when no camera is given; the frustum is then not
    // consulted.
    const Frustum seen(cameraViewProjection ? *cameraViewProjection : Mat4(1.0f));
    for (size_t i = 0; i < lights.size(); ++i) {
        if (!lights[i].castsShadows) continue;
        if (cameraViewProjection && seen.Outside(lights[i].position, lights[i].range)) continue;
        const float d = Distance(lights[i].position, eye);
        // Insertion into a sorted list of bounded length. With maxLights 2 and distances 5, 2, 9
        // the list goes from 5 to 2, 5, and the 9 lands in slot 2 and is dropped.
        int slot = count;
        while (slot > 0 && chosen[slot - 1].distance > d) --slot;
        if (slot >= maxLights || slot >= kMaxLayers) continue;
        // Shifts from the back; in a full list the farthest light is overwritten.
        for (int k = std::min(count, std::min(maxLights, kMaxLayers) - 1); k > slot; --k)
            chosen[k] = chosen[k - 1];
        chosen[slot] = Candidate{i, d};
        count = std::min(count + 1, std::min(maxLights, kMaxLayers));
    }
    const float res = static_cast<float>(resolution);
    for (int c = 0; c < count; ++c) {
        LightData& light = lights[chosen[c].light];
        const bool point = light.type == 0;
        const int layers = point ? 6 : 1;
        // Skips rather than stops, so a nearer point light that does not fit leaves room for a
        // later spot light: with 19 views taken, six more exceed 24 but one fits.
        if (static_cast<int>(views.size()) + layers > kMaxLayers) continue;
        light.shadowLayer = static_cast<int>(views.size());
        // A texel's width at 1 m, and a bit more: how far a point is pushed off its surface.
        const float fov = point ? PointFov(resolution) : light.spotAngle * kDeg2Rad;
        // For 90° at 1024 texels: 1.5 * 2 * 1 / 1024, about 0.003 per metre of distance.
        light.shadowNormalOffset = 1.5f * 2.0f * std::tan(0.5f * fov) / res;
        for (int f = 0; f < layers; ++f) {
            ShadowView v;
            v.viewProjection = point ? PointFace(light, f, resolution) : SpotView(light);
            v.firstCaster = static_cast<uint32_t>(casters.size());
            AddCasters(light, v.viewProjection, renderers, casters);
            v.casterCount = static_cast<uint32_t>(casters.size()) - v.firstCaster;
            views.push_back(v);
        }
    }
}

}  // namespace hm
