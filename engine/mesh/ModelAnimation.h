#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace hm {

// One animation of a glTF model as the file keys it, in our axes: channels that move the
// translation, rotation or scale of a node. The animation library turns it into a clip.
struct ModelAnimation {
    enum class Property { Translation, Rotation, Scale };
    enum class Interpolation { Linear, Step, CubicSpline };
    struct Channel {
        std::string path;  // the node's names from below the model's top node
        Property property = Property::Translation;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<float> times;  // seconds, in order
        // Per key: the value (x, y, z or a quaternion x, y, z, w); cubic splines also give
        // the in and out tangents of each key.
        std::vector<Vec4> values, inTangents, outTangents;
    };
    std::string name;
    float length = 0;  // the last key's time
    std::vector<Channel> channels;
};

}  // namespace hm
