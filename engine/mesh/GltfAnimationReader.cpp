/*
 * Turns each animation of a glTF model into a ModelAnimation whose channels move a node's
 * translation, rotation or scale. Read resolves a channel's node to a path and its sampler to two
 * accessors, the key times and the key values, and checks that they agree before copying them key
 * by key through ToOurAxes. Within a channel the same index means the same key in times, values
 * and, for cubic splines, both tangent lists. A fault leaves by exception, so no partly filled
 * list is returned.
 */
#include "engine/mesh/GltfAnimationReader.h"

#include <cmath>

#include "engine/mesh/GltfAccessor.h"

namespace hm {
namespace {

// glTF's right-handed value in our left-handed axes.
Vec4 ToOurAxes(ModelAnimation::Property property, Vec4 v) {
    // Mirroring x reverses the turn about y and z but not about x, and leaves scale alone. A
    // quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707). These are only
    // sign changes, so spline tangents can take the same path as values.
    switch (property) {
        case ModelAnimation::Property::Translation:
            return Vec4(-v.x, v.y, v.z, 0);
        case ModelAnimation::Property::Rotation:
            return Vec4(v.x, -v.y, -v.z, v.w);
        case ModelAnimation::Property::Scale:
            return Vec4(v.x, v.y, v.z, 0);
    }
    return v;
}

}  // namespace

std::vector<ModelAnimation> GltfAnimationReader::Read(const tinygltf::Model& model,
                                                      const std::vector<std::string>& nodePaths) {
    using Property = ModelAnimation::Property;
    using Interpolation = ModelAnimation::Interpolation;
    std::vector<ModelAnimation> out;
    for (size_t a = 0; a < model.animations.size(); ++a) {
        const tinygltf::Animation& source = model.animations[a];
        ModelAnimation animation;
        // An unnamed animation is called after its index, such as "animation 2", so messages can
        // still point to it.
        animation.name = source.name.empty() ? "animation " + std::to_string(a) : source.name;
        const std::string place = "animation '" + animation.name + "'";
        for (size_t c = 0; c < source.channels.size(); ++c) {
            const tinygltf::AnimationChannel& ch = source.channels[c];
            const std::string at = place + " channel " + std::to_string(c);
            // Skipped before the node and sampler are looked at, so faults in a weights channel go
            // unreported. An animation with nothing else still enters the result, with no
            // channels.
            if (ch.target_path == "weights") continue;
            ModelAnimation::Channel channel;
            if (ch.target_path == "translation")
                channel.property = Property::Translation;
            else if (ch.target_path == "rotation")
                channel.property = Property::Rotation;
            else if (ch.target_path == "scale")
                channel.property = Property::Scale;
            else
                GltfAccessor::Refuse(at + ": unknown target '" + ch.target_path + "'");
            // The node index is checked against nodePaths, not the model's nodes, so the caller
            // must supply one entry per node, in node order.
            if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= nodePaths.size())
                GltfAccessor::Refuse(at + ": node " + std::to_string(ch.target_node) +
                                     " does not exist");
            channel.path = nodePaths[static_cast<size_t>(ch.target_node)];
            if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= source.samplers.size())
                GltfAccessor::Refuse(at + ": sampler " + std::to_string(ch.sampler) +
                                     " does not exist");
            const tinygltf::AnimationSampler& sampler =
                source.samplers[static_cast<size_t>(ch.sampler)];
            // A missing interpolation counts as LINEAR, the default in glTF.
            if (sampler.interpolation == "STEP")
                channel.interpolation = Interpolation::Step;
            else if (sampler.interpolation == "CUBICSPLINE")
                channel.interpolation = Interpolation::CubicSpline;
            else if (sampler.interpolation.empty() || sampler.interpolation == "LINEAR")
                channel.interpolation = Interpolation::Linear;
            else
                GltfAccessor::Refuse(at + ": unknown interpolation '" + sampler.interpolation +
                                     "'");
            const GltfAccessor input = GltfAccessor::Open(model, sampler.input, at + " input");
            if (!input.IsFloat() || input.Components() != 1)
                GltfAccessor::Refuse(at + " input: expected one float per key");
            // At least one key is needed for times.back() after the key loop.
            if (input.Count() == 0) GltfAccessor::Refuse(at + ": has no keys");
            const int width = channel.property == Property::Rotation ? 4 : 3;
            const GltfAccessor output = GltfAccessor::Open(model, sampler.output, at + " output");
            const bool cubic = channel.interpolation == Interpolation::CubicSpline;
            // A cubic spline stores three elements per key, in the order in-tangent, value,
            // out-tangent: 4 keys need 12 elements.
            const size_t perKey = cubic ? 3 : 1;
            if (output.Components() != width)
                GltfAccessor::Refuse(at + " output: expected " + std::to_string(width) +
                                     " numbers per key");
            // An exact match keeps each output.Get in the loop below within range, as Get does not
            // check.
            if (output.Count() != input.Count() * perKey)
                GltfAccessor::Refuse(at + ": " + std::to_string(input.Count()) + " keys need " +
                                     std::to_string(input.Count() * perKey) + " values, found " +
                                     std::to_string(output.Count()));
            for (size_t k = 0; k < input.Count(); ++k) {
                const float t = static_cast<float>(input.Get(k, 0));
                // Equal neighbouring times pass: 0, 0.5, 0.5 is accepted, while 0.5, 0.4 is
                // refused. The finite test matters because comparisons with NaN are false and
                // would let it through.
                if (!std::isfinite(t) || t < 0 ||
                    (!channel.times.empty() && t < channel.times.back()))
                    GltfAccessor::Refuse(at + ": key " + std::to_string(k) +
                                         ": times must be 0 or more and in order");
                channel.times.push_back(t);
                // Reads one output element, a value or a tangent. For translation and scale w
                // stays 0, so the finite test can cover all four numbers.
                const auto value = [&](size_t element) {
                    Vec4 v(0, 0, 0, 0);
                    for (int i = 0; i < width; ++i)
                        v[i] = static_cast<float>(output.Get(element, i));
                    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
                        !std::isfinite(v.w))
                        GltfAccessor::Refuse(at + ": key " + std::to_string(k) +
                                             " is not a finite value");
                    return ToOurAxes(channel.property, v);
                };
                if (cubic) {
                    channel.inTangents.push_back(value(k * 3));
                    channel.values.push_back(value(k * 3 + 1));
                    channel.outTangents.push_back(value(k * 3 + 2));
                } else {
                    channel.values.push_back(value(k));
                }
            }
            // Times are in order, so the last is the channel's largest. Channels ending at 1.2 and
            // 2.0 give a length of 2.0.
            animation.length = std::max(animation.length, channel.times.back());
            animation.channels.push_back(std::move(channel));
        }
        out.push_back(std::move(animation));
    }
    return out;
}

}  // namespace hm
