#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/SkinnedModel.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"

namespace hm {

class SceneObject;
class Transform;

// Draws one part of a skinned model, posed by its bones: scene objects named after the
// skeleton's joints below the root bone (`rootBone`; left out, the nearest object from the
// renderer's up with an Animator or Animation, else the renderer's parent). Bones that are
// not there when the renderer wakes are made, in the skeleton's hierarchy and rest pose, so
// a template needs only the renderer; the animator's clips then move them by their paths.
// Materials, enabling and material swaps are MeshRenderer's. The GPU poses the vertices;
// per frame the CPU only computes one matrix per joint (when a bone or the renderer moved).
class SkinnedMeshRenderer : public MeshRenderer {
public:
    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& type);

    std::shared_ptr<SkinnedModel> model;
    std::string part;           // the mesh node's name; empty: the model's first part
    Ref<SceneObject> rootBone;  // where the bones are found (the model's top node)

    void Awake() override;
    void OnEnable() override;

    // The bones, one per joint of the skeleton (null where a bone went away).
    const std::vector<Ref<SceneObject>>& Bones() const { return bones_; }
    // Finds (or makes) the bones again and takes the part's mesh: after changing the fields.
    void Rebind();

    void WorldBounds(const Mesh& drawn, Vec3& centre, float& radius) const override;
    const Vec4* BoneRows(int& count) const override;

private:
    SceneObject* AnimatedAncestor() const;
    // Recomputes the skinning matrices when a bone or the renderer moved.
    bool UpdatePose() const;

    std::vector<Ref<SceneObject>> bones_;
    const SkinnedModel::Part* part_ = nullptr;
    std::shared_ptr<SkinnedModel> bound_;
    mutable std::vector<Mat4> jointWorld_;
    mutable std::vector<Vec4> rows_;
    mutable uint64_t poseStamp_ = 0;
    mutable Vec3 boundsCentre_{0, 0, 0};
    mutable float boundsRadius_ = 0;
};

}  // namespace hm
