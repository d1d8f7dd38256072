/*
 * Keeps a box as two corners and tests points and other boxes against it, with touching borders
 * counted as inside or overlapping.
 */
#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace hm {

// An axis-aligned box in world space, metres.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    Vec3 Extents() const { return (max - min) * 0.5f; }
    bool Contains(Vec3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
               p.z <= max.z;
    }
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    // Only ever grows the box; a default one already holds the origin, which therefore stays
    // inside.
    void Encapsulate(Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

}  // namespace hm
