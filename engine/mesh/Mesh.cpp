/*
 * Gives meshes their ids, versions and bounds, and makes the built-in shapes by name. Code that
 * edits positions must call MarkChanged afterwards, as the box is recomputed only there. The name
 * functions all read kPrimitives, so a new shape needs just a row in that table.
 */
#include "engine/mesh/Mesh.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "engine/mesh/PrimitiveMeshes.h"

namespace hm {
namespace {

// Atomic, so meshes made on different threads still get different ids.
std::atomic<uint32_t> nextMeshId{1};

struct PrimitiveEntry {
    const char* name;
    std::shared_ptr<Mesh> (*make)();
};
constexpr PrimitiveEntry kPrimitives[] = {
    {"cube", MakeCubeMesh},     {"plane", MakePlaneMesh},       {"quad", MakeQuadMesh},
    {"sphere", MakeSphereMesh}, {"cylinder", MakeCylinderMesh}, {"capsule", MakeCapsuleMesh},
};

}  // namespace

Mesh::Mesh() : id_(nextMeshId++) {}

void Mesh::MarkChanged() {
    ++version_;
    if (positions.empty()) {
        boundsCenter_ = boundsExtents_ = Vec3(0, 0, 0);
        return;
    }
    // Starting from a real vertex keeps the origin out of the box. Extents are half sizes: x from
    // 2 to 6 gives centre 4 and extent 2.
    Vec3 lo = positions.front(), hi = positions.front();
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    boundsCenter_ = (lo + hi) * 0.5f;
    boundsExtents_ = (hi - lo) * 0.5f;
}

std::shared_ptr<Mesh> Mesh::MakePrimitive(std::string_view name) {
    for (const PrimitiveEntry& e : kPrimitives) {
        if (name == e.name) {
            auto mesh = e.make();
            mesh->SetAssetPath(e.name);
            mesh->scaleUVsWithObject = true;
            return mesh;
        }
    }
    return nullptr;
}

bool Mesh::IsPrimitive(std::string_view name) {
    for (const PrimitiveEntry& e : kPrimitives) {
        if (name == e.name) return true;
    }
    return false;
}

const std::vector<std::string>& Mesh::PrimitiveNames() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const PrimitiveEntry& e : kPrimitives) n.emplace_back(e.name);
        return n;
    }();
    return names;
}

}  // namespace hm
