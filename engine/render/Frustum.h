#pragma once
#include "engine/core/Math.h"

namespace hm {

// The six planes of a view-projection matrix, normalised, pointing inwards: culls spheres.
struct Frustum {
    Vec4 planes[6];

    explicit Frustum(const Mat4& viewProjection) {
        const Mat4 m = glm::transpose(viewProjection);  // rows of the matrix as columns
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }

    bool Outside(Vec3 centre, float radius) const {
        for (const Vec4& p : planes) {
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return true;
        }
        return false;
    }
};

}  // namespace hm
