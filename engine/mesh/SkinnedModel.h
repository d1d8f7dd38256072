#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/mesh/ModelAnimation.h"
#include "engine/mesh/Skeleton.h"

namespace hm {

class Mesh;

// A character read from a glTF file: its skeleton, each skinned mesh of the file as a part
// named after its node ("BossBody", "LeftArm1"), and its animations. Loaded as the asset
// {"asset": "models/monster"} by SkinnedMeshRenderer and by clips that name one of its
// animations. Axes, winding and v turn as MeshFile turns them; each vertex keeps four
// joints with weights normalised to sum 1.
class SkinnedModel : public Asset {
public:
    struct Part {
        std::string name;
        std::shared_ptr<Mesh> mesh;
        // Per joint, a sphere around the vertices it moves, in the joint's bind space
        // (radius < 0: it moves none); the renderer's bounds follow the posed joints.
        std::vector<Vec4> jointSpheres;
    };

    const Skeleton& GetSkeleton() const { return skeleton_; }
    const std::vector<Part>& Parts() const { return parts_; }
    // Null if there is no part of that name; an empty name is the first part.
    const Part* FindPart(std::string_view name) const;
    const std::vector<ModelAnimation>& Animations() const { return animations_; }
    const ModelAnimation* FindAnimation(std::string_view name) const;

    // Null with a one-line reason in `error` ("skin 'Monster': has 70 joints; ...").
    // Buffers the file names must lie inside `root` (by default the file's own folder).
    static std::shared_ptr<SkinnedModel> Load(const std::filesystem::path& file, std::string& error,
                                              const std::filesystem::path& root = {});

private:
    Skeleton skeleton_;
    std::vector<Part> parts_;
    std::vector<ModelAnimation> animations_;
};

}  // namespace hm
