/*
 * Builds the skinning rows of a pose and applies such rows to a single vector on the CPU.
 */
#include "engine/mesh/Skeleton.h"

#include <glm/gtc/matrix_access.hpp>

namespace hm {

void Skeleton::SkinRows(const Mat4* jointWorld, const Mat4& meshToWorldInverse, Vec4* rows) const {
    for (size_t j = 0; j < joints.size(); ++j) {
        const Mat4 m = meshToWorldInverse * jointWorld[j] * joints[j].inverseBind;
        // Column-major: row r of the matrix is element r of each column.
        for (int r = 0; r < 3; ++r) rows[j * 3 + static_cast<size_t>(r)] = glm::row(m, r);
    }
}

Vec3 Skeleton::Skin(const Vec4* rows, Vec4 joints, Vec4 weights, Vec4 p) {
    Vec3 out(0, 0, 0);
    for (int k = 0; k < 4; ++k) {
        if (weights[k] == 0) continue;
        // Joint numbers arrive as floats and count joints, not rows: joint 2 starts at row 6,
        // since each joint owns three.
        const Vec4* m = rows + static_cast<size_t>(joints[k]) * 3;
        out += weights[k] * Vec3(glm::dot(m[0], p), glm::dot(m[1], p), glm::dot(m[2], p));
    }
    return out;
}

}  // namespace hm
