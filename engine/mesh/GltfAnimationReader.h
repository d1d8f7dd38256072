#pragma once
#include <string>
#include <vector>

#include "engine/mesh/ModelAnimation.h"

namespace tinygltf {
class Model;
}

namespace hm {

// Reads the animations of a glTF model: translation, rotation and scale channels of its
// nodes with linear, step or cubic-spline keys, turned to our axes (x negated, so a
// rotation's y and z turn the other way). Weight channels (morph targets) are left out.
// Faults throw GltfAccessor::Refusal naming the animation and the channel.
class GltfAnimationReader {
public:
    // `nodePaths`: each node's path from below the model's top node (empty: not animated
    // by path, such as the top node itself).
    static std::vector<ModelAnimation> Read(const tinygltf::Model& model,
                                            const std::vector<std::string>& nodePaths);
};

}  // namespace hm
