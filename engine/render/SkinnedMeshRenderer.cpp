/*
 * Binds a model part to scene objects that act as its bones, then computes the pose on demand.
 * Rebind does the costly work of finding or making the bones and sizing the buffers; WorldBounds
 * and BoneRows both go through UpdatePose, which recomputes matrices and bounds together and
 * reuses them while nothing moves. The pose lives in mutable members, so these const calls write
 * to the object.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/data/TypeBuilder.h"
#include "engine/mesh/Mesh.h"
#include "engine/scene/World.h"

namespace hm {

HM_REGISTER_TYPE(SkinnedMeshRenderer)

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& type) {
    type.Describe("Draws a part of a skinned model, posed by its bones.");
    type.Base<MeshRenderer>();
    type.Field("model", &SkinnedMeshRenderer::model,
               "The skinned model, {\"asset\": \"models/monster\"} (a .glb or .gltf file)");
    type.Field("part", &SkinnedMeshRenderer::part,
               "The name of its skinned mesh node (\"LeftArm1\"); left out, the first");
    type.Field("rootBone", &SkinnedMeshRenderer::rootBone,
               "The object the bones are found below; left out, the renderer's parent");
}

void SkinnedMeshRenderer::Awake() {
    Rebind();
}

void SkinnedMeshRenderer::OnEnable() {
    MeshRenderer::OnEnable();
    // Catches a model swapped while the renderer was disabled. A change of part or rootBone alone
    // is not noticed here and needs a call to Rebind.
    if (bound_ != model) Rebind();
}

void SkinnedMeshRenderer::Rebind() {
    bound_ = model;
    bones_.clear();
    part_ = nullptr;
    poseStamp_ = 0;
    if (!model) return;
    part_ = model->FindPart(part);
    if (!part_) {
        std::string names;
        for (const auto& p : model->Parts()) names += (names.empty() ? "" : ", ") + p.name;
        Log::Error("SkinnedMeshRenderer on '" + Owner().Path() + "': '" + model->AssetPath() +
                   "' has no part '" + part + "' (it has " + names + ")");
        return;
    }
    SetMesh(part_->mesh);
    SceneObject* root = rootBone.Get();
    if (!root) root = AnimatedAncestor();
    const Skeleton& skeleton = model->GetSkeleton();
    // One entry per skeleton node, filled in order. A made node hangs below its parent's entry, so
    // this relies on parents standing before their children in the skeleton.
    std::vector<Transform*> nodes(skeleton.nodes.size(), nullptr);
    for (size_t i = 0; i < skeleton.nodes.size(); ++i) {
        const Skeleton::Node& node = skeleton.nodes[i];
        Transform* found = root->GetTransform().Find(node.path);
        if (!found) {
            Transform* parent =
                node.parent >= 0 ? nodes[static_cast<size_t>(node.parent)] : &root->GetTransform();
            SceneObject* made = GetWorld().CreateObject(node.name, parent);
            // Made bones take the root's layer, not the renderer's.
            made->SetLayer(root->Layer());
            found = &made->GetTransform();
            found->SetLocalPosition(node.position);
            found->SetLocalRotation(node.rotation);
            found->SetLocalScale(node.scale);
        }
        nodes[i] = found;
    }
    // Bones follow the order of the joints, not of the nodes, because UpdatePose matches them by
    // index with jointSpheres.
    for (const Skeleton::Joint& joint : skeleton.joints)
        bones_.emplace_back(&nodes[static_cast<size_t>(joint.node)]->Object());
    jointWorld_.assign(bones_.size(), Mat4(1.0f));
    // Three rows per joint, so 20 joints take 60.
    rows_.assign(bones_.size() * 3, Vec4(0));
}

// Walks up from the renderer itself, so an animator on the same object wins over one further up.
// The two types are looked up once, on the first call; IsA also accepts types derived from them.
SceneObject* SkinnedMeshRenderer::AnimatedAncestor() const {
    // By name: the animation library sits above the renderer's.
    static const TypeInfo* const kAnimated[] = {TypeRegistry::Get().Find("Animator"),
                                                TypeRegistry::Get().Find("Animation")};
    for (Transform* t = &GetTransform(); t; t = t->Parent()) {
        for (const auto& c : t->Object().Components()) {
            const TypeInfo* type = TypeRegistry::Get().TypeOf(*c);
            for (const TypeInfo* animated : kAnimated) {
                if (type && animated && type->IsA(*animated)) return &t->Object();
            }
        }
    }
    Transform* parent = GetTransform().Parent();
    return parent ? &parent->Object() : &Owner();
}

// The highest world version among the renderer and its bones stands for the whole pose, so a
// second call with nothing moved returns before any matrix work.
bool SkinnedMeshRenderer::UpdatePose() const {
    if (!part_ || bones_.empty()) return false;
    uint64_t stamp = GetTransform().WorldVersion();
    for (const auto& bone : bones_) {
        const SceneObject* b = bone.Get();
        // One lost bone gives up the whole pose: WorldBounds then falls back to the base class and
        // BoneRows returns null.
        if (!b) return false;
        stamp = std::max(stamp, b->GetTransform().WorldVersion());
    }
    if (stamp == poseStamp_) return true;
    poseStamp_ = stamp;
    for (size_t j = 0; j < bones_.size(); ++j)
        jointWorld_[j] = bones_[j].Get()->GetTransform().LocalToWorld();
    // Brings the joints from world space into the renderer's own space, which is why the
    // renderer's version counts in the stamp too.
    const Mat4 toObject = glm::inverse(GetTransform().LocalToWorld());
    bound_->GetSkeleton().SkinRows(jointWorld_.data(), toObject, rows_.data());
    // A box around each joint's sphere of vertices, where the joint is now.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (size_t j = 0; j < bones_.size(); ++j) {
        const Vec4 s = part_->jointSpheres[j];
        // A negative radius marks a joint that adds nothing to the bounds.
        if (s.w < 0) continue;
        const Mat4& m = jointWorld_[j];
        const Vec3 c(m * Vec4(Vec3(s), 1));
        // The largest axis scale keeps the sphere big enough under uneven scaling: radius 0.1 with
        // scales 1, 2, 1 becomes 0.2.
        const float scale =
            std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
        lo = glm::min(lo, c - Vec3(s.w * scale));
        hi = glm::max(hi, c + Vec3(s.w * scale));
    }
    if (lo.x > hi.x) return false;
    boundsCentre_ = (lo + hi) * 0.5f;
    // Half the diagonal, so the sphere holds the whole box: a box of 2 by 2 by 1 has diagonal 3
    // and radius 1.5.
    boundsRadius_ = glm::length(hi - lo) * 0.5f;
    return true;
}

void SkinnedMeshRenderer::WorldBounds(const Mesh& drawn, Vec3& centre, float& radius) const {
    if (!UpdatePose()) {
        MeshRenderer::WorldBounds(drawn, centre, radius);
        return;
    }
    centre = boundsCentre_;
    radius = boundsRadius_;
}

const Vec4* SkinnedMeshRenderer::BoneRows(int& count) const {
    if (!UpdatePose()) {
        count = 0;
        return nullptr;
    }
    count = static_cast<int>(bones_.size());
    // Points into rows_, which the next changed pose overwrites and Rebind may reallocate, so
    // callers must not keep it across either.
    return rows_.data();
}

}  // namespace hm
