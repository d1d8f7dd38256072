/*
 * Computes the world-space, axis-aligned box of a collider shape. A sphere is answered directly;
 * other kinds first get scaled half extents in their own frame, whose eight corners are then
 * rotated and enclosed.
 */
#include "engine/physics/ColliderShape.h"

#include <algorithm>

#include "engine/mesh/Mesh.h"
#include "engine/scene/Transform.h"

namespace hm {

Bounds WorldBounds(const ColliderShape& shape, const Transform& transform) {
    const Vec3 center = transform.TransformPoint(shape.center);
    // A mirrored object has negative scale; extents need its size only.
    const Vec3 scale = glm::abs(transform.LossyScale());
    const Quat rotation = transform.Rotation();
    Bounds b{center, center};
    if (shape.kind == ShapeKind::Sphere) {
        const float r = std::fabs(shape.radius) * std::max({scale.x, scale.y, scale.z});
        return {center - Vec3(r), center + Vec3(r)};
    }
    // Half extents of a box that holds the shape in its own frame (scaled).
    Vec3 half;
    switch (shape.kind) {
        case ShapeKind::Box:
        case ShapeKind::Plane:
        case ShapeKind::Quad:
            half = glm::abs(shape.size) * scale * 0.5f;
            break;
        case ShapeKind::Mesh:
            half = (shape.mesh ? shape.mesh->BoundsExtents() : Vec3(0)) * scale;
            break;
        default: {
            // An axis outside 0 to 2 falls back to y, which also keeps the index into h valid.
            const int axis = shape.direction >= 0 && shape.direction <= 2 ? shape.direction : 1;
            Vec3 h(std::fabs(shape.radius));
            // A height below the diameter counts as the diameter, since the caps alone take up
            // that much.
            h[axis] = std::max(std::fabs(shape.height) * 0.5f, std::fabs(shape.radius));
            half = h * scale;
            if (shape.kind == ShapeKind::Capsule) {
                // The round parts scale with the larger of the other two axes.
                const float r =
                    std::fabs(shape.radius) * (axis == 0   ? std::max(scale.y, scale.z)
                                               : axis == 2 ? std::max(scale.x, scale.y)
                                                           : std::max(scale.x, scale.z));
                for (int i = 0; i < 3; ++i) {
                    if (i != axis) half[i] = r;
                }
                // Keeps the length from falling below the scaled caps. With radius 0.5, height 2,
                // axis y and scale (2, 1, 3), r is 1.5 and half.y rises from 1 to 1.5, giving a
                // half extent of 1.5 each way.
                half[axis] = std::max(half[axis], r);
            }
            break;
        }
    }
    // Each bit of i picks the sign on one axis, so 0 to 7 visits every corner.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                          (i & 4) ? half.z : -half.z);
        b.Encapsulate(center + Rotate(rotation, corner));
    }
    return b;
}

}  // namespace hm
