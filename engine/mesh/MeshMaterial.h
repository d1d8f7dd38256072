#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace hm {

// A material as a mesh file describes it (glTF's metallic-roughness model), before the
// renderer makes a Material of it. Colours are linear; images index Mesh::images.
struct MeshMaterial {
    std::string name;
    Vec4 baseColor{1, 1, 1, 1};
    float metallic = 1;
    float roughness = 1;
    Vec3 emissive{0, 0, 0};  // times its strength
    float normalScale = 1;
    float occlusionStrength = 1;
    int baseColorImage = -1;
    int normalImage = -1;
    int metallicRoughnessImage = -1;  // G roughness, B metalness
    int occlusionImage = -1;          // R
};

// A run of a mesh's triangles drawn with one of its materials.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    int material = -1;  // into Mesh::materials; -1: none
};

}  // namespace hm
