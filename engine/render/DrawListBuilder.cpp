/*
 * Turns a world's lights and renderers into the sorted list of draws for one camera. CollectLights
 * reduces light components to plain LightData; Build then drops what the camera cannot see, gives
 * each remaining renderer up to four of those lights, adds a draw per material run and sorts the
 * result. Draws name lights by their index in the lights vector and hold meshes and materials as
 * plain pointers, so the vector must stay unchanged and the objects alive until the list is drawn.
 */
#include "engine/render/DrawListBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/mesh/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"

namespace hm {
namespace {

// Colours are picked display-encoded; light adds up in linear values.
float SrgbToLinear(float c) {
    // The sRGB curve is a straight line near black and a power above it; 0.5 becomes about 0.214.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Queues from here on blend over what is behind them.
constexpr int kTransparentFrom = 2500;

bool Reaches(const LightData& light, Vec3 centre, float radius) {
    if (light.type == static_cast<int>(LightType::Directional)) return true;
    // Compares spheres only: a spot light counts by its range, whichever way its cone points.
    return Distance(light.position, centre) < light.range + radius;
}

void ChooseLights(const std::vector<LightData>& lights, Vec3 centre, float radius, DrawItem& item) {
    constexpr int kMax = DrawListBuilder::kMaxLightsPerDraw;
    float nearest[kMax] = {};
    // The draw stores light indices as uint8_t, so lights past the first 256 cannot be named.
    for (size_t i = 0; i < lights.size() && i < 256; ++i) {
        const LightData& l = lights[i];
        if (!Reaches(l, centre, radius)) continue;
        // Directional lights come first (distance 0), then the nearest others.
        const float d = l.type == static_cast<int>(LightType::Directional)
                            ? 0.0f
                            : Distance(l.position, centre);
        // Insertion into at most four sorted slots, where a tie leaves the earlier light in front.
        // With distances 2, 5, 7, 9 held, a light at 6 steps from slot 4 down to slot 2, moves 7
        // to slot 3 and pushes 9 out.
        int slot = item.lightCount;
        while (slot > 0 && nearest[slot - 1] > d) --slot;
        if (slot >= kMax) continue;
        const int last = std::min<int>(item.lightCount, kMax - 1);
        for (int k = last; k > slot; --k) {
            nearest[k] = nearest[k - 1];
            item.lights[k] = item.lights[k - 1];
        }
        nearest[slot] = d;
        item.lights[slot] = static_cast<uint8_t>(i);
        if (item.lightCount < kMax) ++item.lightCount;
    }
}

}  // namespace

void DrawListBuilder::CollectLights(const std::vector<Light*>& lights,
                                    std::vector<LightData>& out) {
    out.clear();
    for (const Light* l : lights) {
        if (!l->IsActiveAndEnabled() || l->intensity <= 0) continue;
        LightData d;
        d.type = static_cast<int>(l->type);
        d.position = l->GetTransform().Position();
        d.direction = l->GetTransform().Forward();
        d.color =
            Vec3(SrgbToLinear(l->color.r), SrgbToLinear(l->color.g), SrgbToLinear(l->color.b)) *
            l->intensity;
        d.range = std::max(l->range, 1e-3f);
        // Half the cone angle is used: a 60 degree spot gives cos 30° ≈ 0.866. Other types get -1,
        // which no direction's cosine falls below.
        d.spotCos = l->type == LightType::Spot ? std::cos(0.5f * l->spotAngle * kDeg2Rad) : -1.0f;
        d.spotAngle = l->spotAngle;
        d.castsShadows = l->shadows && l->type != LightType::Directional;
        d.id = reinterpret_cast<uintptr_t>(l);
        out.push_back(d);
    }
}

void DrawListBuilder::Build(const Camera& camera, const std::vector<MeshRenderer*>& renderers,
                            const std::vector<LightData>& lights, const Material* fallback,
                            std::vector<DrawItem>& out, RenderStats& stats) {
    out.clear();
    const Vec3 eye = camera.GetTransform().Position();
    const Frustum frustum(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
    const uint32_t mask = static_cast<uint32_t>(camera.cullingMask);
    for (MeshRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled()) continue;
        const int layer = r->Owner().Layer();
        const Mesh* mesh = r->DrawnMesh();
        if (!mesh || mesh->indices.empty()) continue;
        Vec3 centre;
        float radius = 0;
        r->WorldBounds(*mesh, centre, radius);
        // The range test has to come before the shift, as 1u << layer is undefined from 32 up. The
        // frustum test, the longest one, runs last.
        if (layer < 0 || layer >= 32 || !(mask & (1u << layer)) ||
            Distance(centre, eye) > camera.CullDistance(layer) || frustum.Outside(centre, radius)) {
            ++stats.culled;
            continue;
        }
        DrawItem item;
        item.mesh = mesh;
        item.order = r->Sequence();
        item.model = r->GetTransform().LocalToWorld();
        item.boneRows = r->BoneRows(item.boneCount);
        item.distance = Distance(centre, eye);
        ChooseLights(lights, centre, radius, item);
        if (const auto* own = r->MeshMaterials(*mesh)) {
            // One draw per run of triangles, each with its material from the file.
            for (const SubMesh& run : mesh->subMeshes) {
                const Material* m =
                    run.material >= 0 && static_cast<size_t>(run.material) < own->size()
                        ? (*own)[static_cast<size_t>(run.material)].get()
                        : nullptr;
                if (!m || !m->GetShader()) m = fallback;
                // An empty run must not get through: the backend reads an index count of 0 as the
                // rest of the mesh.
                if (!m || run.indexCount == 0) continue;
                item.material = m;
                item.firstIndex = run.firstIndex;
                item.indexCount = run.indexCount;
                out.push_back(item);
            }
            continue;
        }
        const Material* material = r->SharedMaterial().get();
        if (!material || !material->GetShader()) material = fallback;
        if (!material) continue;
        item.material = material;
        out.push_back(item);
    }
    // std::sort does not keep equal elements in place, so ties go on to Sequence and, for opaque
    // runs of one mesh, to firstIndex. The opaque branch reads the shader's id, so a fallback
    // material needs a shader of its own.
    std::sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
        const int qa = a.material->RenderQueue(), qb = b.material->RenderQueue();
        if (qa != qb) return qa < qb;
        if (qa >= kTransparentFrom) {
            if (a.distance != b.distance) return a.distance > b.distance;  // far to near
            return a.order < b.order;
        }
        const uint32_t sa = a.material->GetShader()->Id(), sb = b.material->GetShader()->Id();
        if (sa != sb) return sa < sb;
        const Texture* xa = a.material->MainTexture();
        const Texture* xb = b.material->MainTexture();
        // Plain < on unrelated pointers has no guaranteed order, which a sort needs; std::less has
        // one.
        if (xa != xb) return std::less<const Texture*>()(xa, xb);
        if (a.material->Id() != b.material->Id()) return a.material->Id() < b.material->Id();
        if (a.mesh->Id() != b.mesh->Id()) return a.mesh->Id() < b.mesh->Id();
        if (a.order != b.order) return a.order < b.order;
        return a.firstIndex < b.firstIndex;
    });
}

}  // namespace hm
