#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace hm {

class Mesh;
class Transform;

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad, Mesh };

// The unscaled shape of a collider in its object's local space. The object's scale is
// applied when the shape enters the world: boxes and the flat primitives scale per axis,
// a sphere by the largest axis, a capsule's length by its own axis and its radius by the
// larger of the other two; a mesh's vertices scale per axis (a negative scale mirrors it).
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0, 0, 0};  // local offset of the shape's middle, metres (a mesh: its box's)
    Vec3 size{1, 1, 1};    // box: full edge lengths; plane and quad: x and z (x and y) extent
    float radius = 0.5f;   // sphere, capsule, cylinder
    float height = 2.0f;   // capsule and cylinder: full length along the axis, caps included
    int direction = 1;     // capsule and cylinder axis: 0 x, 1 y, 2 z
    std::shared_ptr<const hm::Mesh> mesh;  // mesh: its triangles, in the object's space
    uint64_t meshVersion = 0;              // mesh: Mesh::Version() when described

    bool operator==(const ColliderShape&) const = default;
};

// The shape's world-space box under `transform` (exact for boxes and spheres, a close
// cover for the rest).
Bounds WorldBounds(const ColliderShape& shape, const Transform& transform);

}  // namespace hm
