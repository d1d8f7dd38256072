#pragma once
#include "engine/core/Math.h"

namespace hm {

// A half-line in world space; `direction` has length 1.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace hm
