#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/SceneObject.h"

namespace hm {

HM_REGISTER_TYPE(RectTransform)

void RectTransform::Reflect(TypeBuilder<RectTransform>& type) {
    type.Describe("The rectangle of a UI object within its parent's rectangle.");
    type.Field("anchorMin", &RectTransform::anchorMin_,
               "Lower left anchor, fractions of the parent's rectangle");
    type.Field("anchorMax", &RectTransform::anchorMax_,
               "Upper right anchor, fractions of the parent's rectangle");
    type.Field("pivot", &RectTransform::pivot_,
               "Point of the rectangle at its position, fractions of its size");
    type.Field("anchoredPosition", &RectTransform::anchoredPosition_,
               "Offset of the pivot from the anchors, canvas units");
    type.Field("sizeDelta", &RectTransform::sizeDelta_,
               "Size minus the size spanned by the anchors, canvas units");
    type.Property(
        "size", [](const RectTransform& r) { return r.Size(); }, "Size, canvas units");
}

RectTransform& RectTransform::Of(SceneObject& object) {
    if (RectTransform* r = object.GetComponent<RectTransform>()) return *r;
    return *object.AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    Apply();
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    return parent ? parent->Object().GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->Size() : Vec2(0, 0);
}

hm::Rect RectTransform::Rect() const {
    Vec2 size = sizeDelta_;
    if (!drivenBy_) size += ParentSize() * (anchorMax_ - anchorMin_);
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchoredPosition() const {
    if (!applied_ || drivenBy_) return anchoredPosition_;
    const Vec3 local = GetTransform().LocalPosition();
    return anchoredPosition_ + (Vec2(local.x, local.y) - lastLocal_);
}

void RectTransform::Apply() {
    if (drivenBy_) return;
    Transform& t = GetTransform();
    const Vec3 local = t.LocalPosition();
    // Someone moved the Transform since the last layout: the rectangle follows.
    if (applied_ && (local.x != lastLocal_.x || local.y != lastLocal_.y)) {
        anchoredPosition_ += Vec2(local.x, local.y) - lastLocal_;
    }
    Vec2 reference{0, 0};
    if (const RectTransform* parent = ParentRect()) {
        const hm::Rect pr = parent->Rect();
        const Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
        reference = pr.Min() + pr.Size() * anchor;
    }
    const Vec2 target = reference + anchoredPosition_;
    if (target.x != local.x || target.y != local.y)
        t.SetLocalPosition({target.x, target.y, local.z});
    lastLocal_ = target;
    applied_ = true;
}

void RectTransform::ApplyTree() {
    Apply();
    struct Walker {
        static void Children(const Transform& t) {
            for (const Transform* child : t.Children()) {
                if (RectTransform* r = child->Object().GetComponent<RectTransform>()) {
                    r->ApplyTree();
                } else {
                    Children(*child);
                }
            }
        }
    };
    Walker::Children(GetTransform());
}

void RectTransform::SetAnchorMin(Vec2 v) {
    Apply();
    anchorMin_ = v;
    ApplyTree();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    Apply();
    anchorMax_ = v;
    ApplyTree();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Apply();
    anchorMin_ = min;
    anchorMax_ = max;
    ApplyTree();
}

void RectTransform::SetPivot(Vec2 v) {
    Apply();
    pivot_ = v;
    ApplyTree();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // A move of the Transform not yet folded in is replaced, not added.
    if (applied_) {
        const Vec3 local = GetTransform().LocalPosition();
        lastLocal_ = {local.x, local.y};
    }
    anchoredPosition_ = v;
    Apply();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    Apply();
    sizeDelta_ = v;
    ApplyTree();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    Vec2 delta = sizeDelta_;
    const Vec2 parent = drivenBy_ ? Vec2(0, 0) : ParentSize();
    delta[axis] = size - parent[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    SetSizeDelta(delta);
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    const hm::Rect r = Rect();
    const Transform& t = GetTransform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.YMax(), 0}),
            t.TransformPoint({r.XMax(), r.YMax(), 0}), t.TransformPoint({r.XMax(), r.y, 0})};
}

hm::Rect RectTransform::ScreenRect() const {
    const auto corners = WorldCorners();
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi = -lo;
    for (const Vec3& c : corners) {
        lo = glm::min(lo, Vec2(c.x, c.y));
        hi = glm::max(hi, Vec2(c.x, c.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPoint) const {
    const Transform& t = GetTransform();
    const Vec3 local = t.InverseTransformPoint({screenPoint.x, screenPoint.y, t.Position().z});
    return {local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    return Rect().Contains(ScreenToLocal(screenPoint));
}

}  // namespace hm
