#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Asset.h"
#include "engine/mesh/MeshMaterial.h"

namespace hm {

// Triangles on the CPU: positions, normals and texture coordinates per vertex, three
// indices per triangle. Front faces wind clockwise seen from outside (so the cross product
// of the first two edges points out, in our left-handed space). The GPU back end uploads
// the mesh when first drawn and again after MarkChanged().
class Mesh : public Asset {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;  // (0, 0) at the bottom left of an image
    std::vector<uint32_t> indices;
    // The lit shader multiplies the texture coordinates by the object's scale along them,
    // so a stretched mesh repeats its texture instead of stretching it (the built-in
    // meshes, whose coordinates count metres at scale 1). Off for modelled meshes, whose
    // coordinates are painted.
    bool scaleUVsWithObject = false;
    // Skinned meshes only (else empty): per vertex up to four joints of its skeleton and
    // their weights, which sum to 1.
    std::vector<Vec4> boneIndices;
    std::vector<Vec4> boneWeights;
    // A mesh file's own materials and the runs of triangles that wear them (empty: one
    // run, no material of its own), and the images they use as file bytes.
    std::vector<SubMesh> subMeshes;
    std::vector<MeshMaterial> materials;
    std::vector<std::vector<uint8_t>> images;

    void MarkChanged();
    uint64_t Version() const { return version_; }
    // Box around the positions, recomputed by MarkChanged().
    Vec3 BoundsCenter() const { return boundsCenter_; }
    Vec3 BoundsExtents() const { return boundsExtents_; }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Distinct for every mesh made in the process; orders draws.
    uint32_t Id() const { return id_; }

    // A new built-in mesh: "cube" (1 m), "plane" (10 m square facing up), "quad" (1 m square
    // facing -z), "sphere" (0.5 m radius), "cylinder" and "capsule" (2 m tall, 0.5 m
    // radius). Null for another name. The renderer keeps one of each for its renderers
    // (RenderSystem::Primitive).
    static std::shared_ptr<Mesh> MakePrimitive(std::string_view name);
    static bool IsPrimitive(std::string_view name);
    static const std::vector<std::string>& PrimitiveNames();

    mutable std::shared_ptr<void> gpu;
    mutable uint64_t gpuVersion = 0;
    // The renderer's materials made from `materials` (MeshMaterials).
    mutable std::shared_ptr<void> renderMaterials;
    mutable uint64_t renderMaterialsVersion = 0;

    Mesh();

private:
    uint64_t version_ = 1;
    uint32_t id_ = 0;
    Vec3 boundsCenter_{0, 0, 0};
    Vec3 boundsExtents_{0, 0, 0};
};

}  // namespace hm
