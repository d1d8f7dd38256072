/*
 * Derives a tangent frame for each vertex from how texture coordinates change across its
 * triangles. The first pass adds each triangle's u and v directions to its three corners; the
 * second averages them, squares u up against the normal and packs the lengths and handedness into
 * a Vec4. Unusable triangles are skipped, and vertices left without a direction get one from
 * AnyPerpendicular.
 */
#include "engine/mesh/MeshTangents.h"

#include <cmath>

#include "engine/mesh/Mesh.h"

namespace hm {
namespace {

Vec3 AnyPerpendicular(Vec3 n) {
    // Expects a unit normal. Switching axis when n is nearly vertical keeps the cross product from
    // vanishing.
    const Vec3 other = std::abs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    return Normalized(Cross(other, n));
}

}  // namespace

std::vector<Vec4> ComputeTangents(const Mesh& mesh) {
    const size_t n = mesh.positions.size();
    std::vector<Vec3> du(n, Vec3(0)), dv(n, Vec3(0));
    std::vector<float> weight(n, 0.0f);
    const bool haveUvs = mesh.uvs.size() >= n;
    for (size_t i = 0; haveUvs && i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        const Vec3 e1 = mesh.positions[b] - mesh.positions[a];
        const Vec3 e2 = mesh.positions[c] - mesh.positions[a];
        const Vec2 t1 = mesh.uvs[b] - mesh.uvs[a];
        const Vec2 t2 = mesh.uvs[c] - mesh.uvs[a];
        const float det = t1.x * t2.y - t2.x * t1.y;
        // The triangle covers no texture area, so the division below would blow up.
        if (std::abs(det) < 1e-12f) continue;
        // Solve e = dP/du * t.x + dP/dv * t.y for both edges.
        const Vec3 pu = (e1 * t2.y - e2 * t1.y) / det;
        const Vec3 pv = (e2 * t1.x - e1 * t2.x) / det;
        if (!std::isfinite(pu.x + pu.y + pu.z + pv.x + pv.y + pv.z)) continue;
        for (uint32_t v : {a, b, c}) {
            du[v] += pu;
            dv[v] += pv;
            weight[v] += 1;
        }
    }
    std::vector<Vec4> out(n);
    for (size_t i = 0; i < n; ++i) {
        Vec3 normal = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
        const float nl = Magnitude(normal);
        normal = nl > 1e-12f ? normal / nl : Vec3(0, 1, 0);
        if (weight[i] <= 0) {
            out[i] = Vec4(AnyPerpendicular(normal), 1.0f);
            continue;
        }
        const Vec3 pu = du[i] / weight[i], pv = dv[i] / weight[i];
        const Vec3 flat = pu - normal * Dot(normal, pu);  // Gram-Schmidt against the normal
        const float lu = Magnitude(pu), lv = Magnitude(pv), lf = Magnitude(flat);
        if (lf < 1e-9f || lu < 1e-9f || lv < 1e-9f) {
            out[i] = Vec4(AnyPerpendicular(normal), 1.0f);
            continue;
        }
        const Vec3 t = flat / lf;
        // Uses the averaged v direction, before `flat` replaces u, to detect mirrored mappings.
        const float handed = Dot(Cross(normal, t), pv) < 0 ? -1.0f : 1.0f;
        out[i] = Vec4(t * lu, handed * lv);
    }
    return out;
}

}  // namespace hm
