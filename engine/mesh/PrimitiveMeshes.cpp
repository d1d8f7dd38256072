#include "engine/mesh/PrimitiveMeshes.h"

#include <cmath>

#include "engine/mesh/Mesh.h"

namespace hm {
namespace {

constexpr int kSegments = 24;  // around the round meshes
constexpr int kRings = 16;     // from pole to pole of the sphere

uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Adds a triangle facing the way its vertices' normals point, whatever order it was given.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 outward = m.normals[a] + m.normals[b] + m.normals[c];
    const Vec3 face = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (Dot(face, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat rectangle of (segments × segments) cells centred at `center`, spanning ±u and ±v,
// facing `normal`; texture u runs along `u`, v along `v`.
void AddGrid(Mesh& m, Vec3 center, Vec3 u, Vec3 v, Vec3 normal, int segments) {
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int j = 0; j <= segments; ++j) {
        for (int i = 0; i <= segments; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(segments);
            const float t = static_cast<float>(j) / static_cast<float>(segments);
            AddVertex(m, center + u * (s * 2 - 1) + v * (t * 2 - 1), normal, Vec2(s, t));
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int j = 0; j < segments; ++j) {
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = first + static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
            AddTriangle(m, a, a + row, a + row + 1);
            AddTriangle(m, a, a + row + 1, a + 1);
        }
    }
}

// A ring of vertices at height y with radius r; returns the first index.
uint32_t AddRing(Mesh& m, float y, float r, float v, Vec3 normalScale, float normalY) {
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i <= kSegments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kSegments;
        const Vec3 dir(std::cos(a), 0, std::sin(a));
        const Vec3 n = Normalized(Vec3(dir.x * normalScale.x, normalY, dir.z * normalScale.z));
        AddVertex(m, Vec3(dir.x * r, y, dir.z * r), n, Vec2(static_cast<float>(i) / kSegments, v));
    }
    return first;
}

void JoinRings(Mesh& m, uint32_t lower, uint32_t upper) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(kSegments); ++i) {
        AddTriangle(m, lower + i, upper + i, upper + i + 1);
        AddTriangle(m, lower + i, upper + i + 1, lower + i + 1);
    }
}

void AddCap(Mesh& m, float y, float r, float normalY) {
    const uint32_t centre = AddVertex(m, Vec3(0, y, 0), Vec3(0, normalY, 0), Vec2(0.5f, 0.5f));
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i <= kSegments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kSegments;
        AddVertex(m, Vec3(std::cos(a) * r, y, std::sin(a) * r), Vec3(0, normalY, 0),
                  Vec2(0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f));
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(kSegments); ++i) {
        AddTriangle(m, centre, first + i, first + i + 1);
    }
}

// Rings of a sphere of radius r from latitude `from` to `to` (radians, -pi/2 south pole),
// centred at height `centreY`; returns the first index of each ring.
std::vector<uint32_t> AddSphereRings(Mesh& m, float r, float centreY, float from, float to,
                                     int rings, float v0, float v1) {
    std::vector<uint32_t> starts;
    for (int k = 0; k <= rings; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(rings);
        const float lat = from + (to - from) * t;
        const uint32_t first = static_cast<uint32_t>(m.positions.size());
        for (int i = 0; i <= kSegments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / kSegments;
            const Vec3 n(std::cos(lat) * std::cos(a), std::sin(lat), std::cos(lat) * std::sin(a));
            AddVertex(m, n * r + Vec3(0, centreY, 0), n,
                      Vec2(static_cast<float>(i) / kSegments, v0 + (v1 - v0) * t));
        }
        starts.push_back(first);
    }
    return starts;
}

void JoinSphereRings(Mesh& m, const std::vector<uint32_t>& starts) {
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(kSegments); ++i) {
            const uint32_t a = starts[k] + i, b = starts[k + 1] + i;
            // At a pole two corners coincide; skip the empty triangle.
            if (Distance(m.positions[a], m.positions[a + 1]) > 1e-6f) AddTriangle(m, a, b, a + 1);
            if (Distance(m.positions[b], m.positions[b + 1]) > 1e-6f)
                AddTriangle(m, a + 1, b, b + 1);
        }
    }
}

}  // namespace

std::shared_ptr<Mesh> MakeCubeMesh() {
    auto m = std::make_shared<Mesh>();
    const float h = 0.5f;
    // Each face reads upright from outside: u runs to the right of someone looking at it,
    // v up the side faces (world up) and towards +z on the top and bottom, so a wall built
    // from a box shows its bricks level on every side.
    struct Face {
        Vec3 normal, u, v;
    };
    const Face faces[] = {
        {kVecForward, -kVecRight, kVecUp}, {-kVecForward, kVecRight, kVecUp},
        {kVecRight, kVecForward, kVecUp},  {-kVecRight, -kVecForward, kVecUp},
        {kVecUp, kVecRight, kVecForward},  {-kVecUp, kVecRight, -kVecForward},
    };
    for (const Face& f : faces) AddGrid(*m, f.normal * h, f.u * h, f.v * h, f.normal, 1);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> MakePlaneMesh() {
    auto m = std::make_shared<Mesh>();
    // cross(z, x) = +y in our left-handed space, so the grid faces up.
    AddGrid(*m, kVecZero, kVecForward * 5.0f, kVecRight * 5.0f, kVecUp, 10);
    for (Vec2& uv : m->uvs) uv = Vec2(uv.y, uv.x);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> MakeQuadMesh() {
    auto m = std::make_shared<Mesh>();
    // cross(y, x) = -z: the quad faces a camera that looks along +z.
    AddGrid(*m, kVecZero, kVecUp * 0.5f, kVecRight * 0.5f, -kVecForward, 1);
    for (Vec2& uv : m->uvs) uv = Vec2(uv.y, uv.x);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> MakeSphereMesh() {
    auto m = std::make_shared<Mesh>();
    JoinSphereRings(*m, AddSphereRings(*m, 0.5f, 0, -kPi / 2, kPi / 2, kRings, 0, 1));
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> MakeCylinderMesh() {
    auto m = std::make_shared<Mesh>();
    const uint32_t lower = AddRing(*m, -1, 0.5f, 0, Vec3(1, 0, 1), 0);
    const uint32_t upper = AddRing(*m, 1, 0.5f, 1, Vec3(1, 0, 1), 0);
    JoinRings(*m, lower, upper);
    AddCap(*m, 1, 0.5f, 1);
    AddCap(*m, -1, 0.5f, -1);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> MakeCapsuleMesh() {
    auto m = std::make_shared<Mesh>();
    const float r = 0.5f;
    const auto bottom = AddSphereRings(*m, r, -0.5f, -kPi / 2, 0, kRings / 2, 0, 0.25f);
    const auto top = AddSphereRings(*m, r, 0.5f, 0, kPi / 2, kRings / 2, 0.75f, 1);
    JoinSphereRings(*m, bottom);
    JoinRings(*m, bottom.back(), top.front());
    JoinSphereRings(*m, top);
    m->MarkChanged();
    return m;
}

}  // namespace hm
