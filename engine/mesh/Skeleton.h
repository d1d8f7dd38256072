#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace hm {

// The joints of a skinned model in our axes: the scene-object hierarchy that the animation
// clips of the model move, and the inverse bind matrix of each joint of the skin. Nodes
// are the joints and any plain nodes between them and the model's top node, parents first.
class Skeleton {
public:
    // As many joints as the skinning shader takes bone matrices for.
    static constexpr int kMaxJoints = 64;

    struct Node {
        std::string name;
        std::string path;  // names from below the model's top node, "Hips/Spine"
        int parent = -1;   // index in Nodes(), -1 below the top node
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
    };
    struct Joint {
        int node = -1;  // index in Nodes()
        Mat4 inverseBind{1.0f};
    };

    std::string name;  // the skin's, for messages
    std::vector<Node> nodes;
    std::vector<Joint> joints;

    // The skinning matrices of the shader, three rows of an affine matrix per joint:
    // meshToWorldInverse × joint world matrix × inverse bind matrix. `jointWorld` holds
    // one world matrix per joint. Writes 3 × joints.size() rows.
    void SkinRows(const Mat4* jointWorld, const Mat4& meshToWorldInverse, Vec4* rows) const;

    // The CPU reference of the shader's skinning: `p` (w = 1 for a point, 0 for a
    // direction) moved by up to four joints of `rows` with their weights.
    static Vec3 Skin(const Vec4* rows, Vec4 joints, Vec4 weights, Vec4 p);
};

}  // namespace hm
