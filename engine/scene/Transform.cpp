/*
 * Stores position, rotation and scale relative to the parent and derives world values from them
 * through the chain of parents. The setters end in MarkDirty, which flags the whole subtree; the
 * matrix is rebuilt only when LocalToWorld is next asked for it. World setters first convert their
 * argument into the parent's space and then use the local ones. SetParent relinks the hierarchy
 * and tells the owning object last, once links and values are final.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace hm {
namespace {
// Shared by all transforms, so MarkDirty does not hand the same number to two of them. The first
// one handed out is 2, as new transforms start at 1.
uint64_t g_versionCounter = 1;
}

Vec3 Transform::LocalEulerAngles() const {
    return QuatToEuler(localRotation_);
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = Normalized(q);
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

const Mat4& Transform::LocalToWorld() const {
    // A clean cache ends the recursion. Clean transforms have clean ancestors, because MarkDirty
    // flags all descendants and a rebuild here brings the parents up to date first.
    if (dirty_) {
        const Mat4 local = TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Mat4 Transform::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

Vec3 Transform::Position() const {
    return Vec3(LocalToWorld()[3]);
}

Quat Transform::Rotation() const {
    // Composed from quaternions, not read from the matrix, so scale in the chain cannot distort
    // it. The result is not cached; the call walks up to the root.
    return parent_ ? Normalized(parent_->Rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::EulerAngles() const {
    return QuatToEuler(Rotation());
}

Vec3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? Inverse(parent_->Rotation()) * q : q);
}

void Transform::SetEulerAngles(Vec3 degrees) {
    SetRotation(EulerToQuat(degrees));
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::Forward() const {
    return hm::Rotate(Rotation(), kVecForward);
}
Vec3 Transform::Right() const {
    return hm::Rotate(Rotation(), kVecRight);
}
Vec3 Transform::Up() const {
    return hm::Rotate(Rotation(), kVecUp);
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    return hm::TransformPoint(LocalToWorld(), p);
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    return hm::TransformPoint(WorldToLocal(), p);
}

Vec3 Transform::TransformDirection(Vec3 d) const {
    return hm::Rotate(Rotation(), d);
}

Vec3 Transform::InverseTransformDirection(Vec3 d) const {
    return hm::Rotate(Inverse(Rotation()), d);
}

void Transform::Translate(Vec3 delta, Space space) {
    // Self turns delta by the rotation but does not scale it: (0, 0, 2) moves two world units even
    // under a scale of 3.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    const Quat r = EulerToQuat(eulerDegrees);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    const Vec3 dir = worldPoint - Position();
    if (SqrMagnitude(dir) > 0) SetRotation(LookRotation(dir, worldUp));
}

// Only cuts the link. It neither marks dirty nor tells the owner; SetParent does both afterwards,
// and World uses it alone on objects about to be removed.
void Transform::Detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Refuse cycles: a transform cannot hang below itself.
    if (parent && parent->IsChildOf(*this)) return;
    // Taken before the link changes, since these are computed through the old parent.
    const Vec3 pos = Position();
    const Quat rot = Rotation();
    const Vec3 scale = LossyScale();
    Transform* const oldParent = parent_;
    Detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(pos) : pos;
        localRotation_ = parent_ ? Normalized(Inverse(parent_->Rotation()) * rot) : rot;
        const Vec3 ps = parent_ ? parent_->LossyScale() : kVecOne;
        // World scale 6 under a parent scale of 2 gives 3. An axis where the parent has 0 cannot
        // be divided and takes the world scale unchanged.
        localScale_ =
            Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                 ps.z != 0 ? scale.z / ps.z : scale.z);
    }
    MarkDirty();
    owner_.OnParentChanged(oldParent ? &oldParent->Object() : nullptr);
}

// Empty parts are skipped, so A//B equals A/B and an empty path gives this transform. The first
// child with a matching name is taken without going back: if only a second A holds B, A/B gives
// null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->owner_.Name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

int Transform::SiblingIndex() const {
    if (!parent_) return owner_.RootIndex();
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The index counts after the removal: in A, B, C, moving A to 1 gives B, A, C, and anything
    // above 2 puts it last.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

uint64_t Transform::WorldVersion() const {
    return version_;
}

// Does not stop at children that are already dirty: they too need a new version for each change
// above them.
void Transform::MarkDirty() {
    dirty_ = true;
    version_ = ++g_versionCounter;
    for (Transform* child : children_) child->MarkDirty();
}

}  // namespace hm
