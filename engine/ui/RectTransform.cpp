/*
 * Turns anchors, pivot, offset and size delta into a rectangle and into the local position of the
 * object's Transform. Sizes are worked out on demand in Rect and kept until Invalidate clears them
 * here and below. Setters for anchors, pivot and size lay out the subtree at once, while a new
 * parent or a canvas taking over only leaves marks, which ApplyChanged later follows down from the
 * root. A global counter numbers each changed rectangle, so geometry built from it can tell when
 * it is stale.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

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
    // Derived from the anchors and the parent, so it is given a getter only.
    type.Property(
        "size", [](const RectTransform& r) { return r.Size(); }, "Size, canvas units");
}

RectTransform& RectTransform::Of(SceneObject& object) {
    if (RectTransform* r = object.GetComponent<RectTransform>()) return *r;
    return *object.AddComponent<RectTransform>();
}

namespace {

// Incremented before use, so 0 is never handed out and can mean "not computed yet" in
// rectVersion_.
uint64_t g_rectVersions = 0;

// The RectTransforms right below `t`: of its children, or deeper where a child has none.
template <class F>
void ForEachChildRect(const Transform& t, F&& visit) {
    for (const Transform* child : t.Children()) {
        if (RectTransform* r = child->Object().GetComponent<RectTransform>()) {
            // The descent stops at the first rectangle on each branch; a visitor that wants deeper
            // ones recurses itself, as Invalidate and ApplyTree do.
            visit(*r);
        } else {
            ForEachChildRect(*child, visit);
        }
    }
}

}  // namespace

void RectTransform::Awake() {
    // Rectangles below that looked for a parent rectangle before this one existed.
    ForEachChildRect(GetTransform(), [](RectTransform& r) { r.ForgetParent(); });
    // applied_ is still false on the first Apply, so the position the Transform had before is
    // overwritten, not taken as a move.
    Invalidate();
    Apply();
}

void RectTransform::OnDestroy() {
    // The rectangles below may hold a raw pointer to this one in parentRect_, which would dangle
    // if it were kept.
    ForEachChildRect(GetTransform(), [](RectTransform& r) { r.ForgetParent(); });
}

void RectTransform::OnTransformParentChanged() {
    ForgetParent();
}

void RectTransform::ForgetParent() {
    // Cleared before Invalidate, because MarkLayoutDue climbs through ParentRect and would
    // otherwise mark the old parent's chain.
    parentKnown_ = false;
    parentRect_ = nullptr;
    Invalidate();
}

// Looks at the direct parent object only. The answer is cached, so whatever changes the parent has
// to go through ForgetParent.
RectTransform* RectTransform::ParentRect() const {
    if (parentKnown_) return parentRect_;
    const Transform* parent = GetTransform().Parent();
    parentRect_ = parent ? parent->Object().GetComponent<RectTransform>() : nullptr;
    // A parent without a rectangle may get one later: only a found one is kept.
    parentKnown_ = parentRect_ != nullptr || parent == nullptr;
    return parentRect_;
}

void RectTransform::Invalidate() {
    sizeKnown_ = false;
    MarkLayoutDue();
    // A stretched child takes its size from this one, so sizes are forgotten all the way down.
    ForEachChildRect(GetTransform(), [](RectTransform& r) { r.Invalidate(); });
}

void RectTransform::MarkLayoutDue() {
    layoutDue_ = true;
    // The climb ends at the first ancestor already marked, since the ones above it were marked
    // along with it. Marking many siblings therefore costs one full climb, not one each.
    for (RectTransform* p = ParentRect(); p && !p->childDue_; p = p->ParentRect())
        p->childDue_ = true;
}

void RectTransform::SetDrivenByCanvas(Canvas* canvas) {
    if (drivenBy_ == canvas) return;
    drivenBy_ = canvas;
    Invalidate();
}

Vec2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->Size() : Vec2(0, 0);
}

// For a parent 800 wide, anchors 0.25 to 0.75 and a sizeDelta of -20, the width is 800 * 0.5 - 20
// = 380; with a pivot of 0.5, x is -190.
hm::Rect RectTransform::Rect() const {
    if (!sizeKnown_) {
        Vec2 size = sizeDelta_;
        // A rectangle driven by a canvas ignores its anchors: sizeDelta_ is its whole size.
        if (!drivenBy_) size += ParentSize() * (anchorMax_ - anchorMin_);
        // The check for 0 gives the first computation a version even when the size equals the
        // initial size_.
        if (size != size_ || rectVersion_ == 0) rectVersion_ = ++g_rectVersions;
        size_ = size;
        sizeKnown_ = true;
    }
    return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y};
}

uint64_t RectTransform::RectVersion() const {
    // Brings rectVersion_ up to date first, as a pending invalidation has not changed it yet.
    Rect();
    return rectVersion_;
}

Vec2 RectTransform::AnchoredPosition() const {
    if (!applied_ || drivenBy_) return anchoredPosition_;
    const Vec3 local = GetTransform().LocalPosition();
    // Includes a Transform move that Apply has not folded in yet, so the getter agrees with what
    // the next layout will store.
    return anchoredPosition_ + (Vec2(local.x, local.y) - lastLocal_);
}

void RectTransform::Apply() {
    layoutDue_ = false;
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
        // With stretched anchors the pivot picks the point between them: anchors 0.25 and 0.75
        // give 0.5 for a pivot of 0.5, but 0.25 for a pivot of 0.
        const Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
        reference = pr.Min() + pr.Size() * anchor;
    }
    const Vec2 target = reference + anchoredPosition_;
    if (target.x != local.x || target.y != local.y)
        t.SetLocalPosition({target.x, target.y, local.z});
    // Remembers layout's own write; without it the next Apply would take that write for an outside
    // move and add it again.
    lastLocal_ = target;
    applied_ = true;
}

void RectTransform::ApplyTree() {
    Apply();
    childDue_ = false;
    ForEachChildRect(GetTransform(), [](RectTransform& r) { r.ApplyTree(); });
}

void RectTransform::ApplyChanged() {
    if (layoutDue_) Apply();
    if (!childDue_) return;
    // Cleared before going down; branches with neither mark are skipped whole.
    childDue_ = false;
    ForEachChildRect(GetTransform(), [](RectTransform& r) {
        if (r.layoutDue_ || r.childDue_) r.ApplyChanged();
    });
}

void RectTransform::SetAnchorMin(Vec2 v) {
    SetAnchors(v, anchorMax_);
}

void RectTransform::SetAnchorMax(Vec2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    // Folds a pending Transform move into anchoredPosition_ while the old anchors still hold.
    Apply();
    anchorMin_ = min;
    anchorMax_ = max;
    Invalidate();
    ApplyTree();
}

void RectTransform::SetPivot(Vec2 v) {
    if (v == pivot_) return;
    Apply();
    pivot_ = v;
    // Rect notices size changes only, yet a new pivot shifts the rectangle's corner at the same
    // size, so the version is raised by hand.
    rectVersion_ = ++g_rectVersions;
    Invalidate();
    ApplyTree();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // A move of the Transform not yet folded in is replaced, not added.
    if (applied_) {
        const Vec3 local = GetTransform().LocalPosition();
        lastLocal_ = {local.x, local.y};
    }
    anchoredPosition_ = v;
    // The size stays the same and children are placed relative to this Transform, so nothing below
    // needs layout.
    Apply();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == sizeDelta_) return;
    Apply();
    sizeDelta_ = v;
    Invalidate();
    ApplyTree();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    Vec2 delta = sizeDelta_;
    const Vec2 parent = drivenBy_ ? Vec2(0, 0) : ParentSize();
    // The formula in Rect solved for sizeDelta: a size of 300 in a parent 800 wide with anchors
    // 0.25 to 0.75 gives 300 - 400 = -100.
    delta[axis] = size - parent[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    SetSizeDelta(delta);
}

const RectTransform::Parts& RectTransform::UiParts() const {
    const SceneObject& o = Owner();
    // The pointers are reused only while the object's component version is the one they were
    // collected at.
    if (partsKnown_ && partsVersion_ == o.ComponentsVersion()) return parts_;
    parts_.graphics = o.GetComponents<Graphic>();
    parts_.groups = o.GetComponents<CanvasGroup>();
    parts_.mask = o.GetComponent<RectMask>();
    partsVersion_ = o.ComponentsVersion();
    partsKnown_ = true;
    return parts_;
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    // Called before the comparison because it may raise rectVersion_. The result is at least 1, so
    // the initial cornersRect_ of 0 forces the first build.
    const hm::Rect r = Rect();
    const Transform& t = GetTransform();
    if (cornersRect_ != rectVersion_ || cornersWorld_ != t.WorldVersion()) {
        corners_ = {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.YMax(), 0}),
                    t.TransformPoint({r.XMax(), r.YMax(), 0}),
                    t.TransformPoint({r.XMax(), r.y, 0})};
        cornersRect_ = rectVersion_;
        cornersWorld_ = t.WorldVersion();
    }
    return corners_;
}

hm::Rect RectTransform::ScreenRect() const {
    const auto corners = WorldCorners();
    // Starts inverted, so the first corner sets both bounds. For a rotated rectangle the box is
    // larger than the shape itself.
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
    // Uses the Transform's own depth so that the point lies level with the pivot before it is
    // converted.
    const Vec3 local = t.InverseTransformPoint({screenPoint.x, screenPoint.y, t.Position().z});
    return {local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    // Tested in local units, so a rotated rectangle is hit by its real shape and not by its
    // ScreenRect box.
    return Rect().Contains(ScreenToLocal(screenPoint));
}

}  // namespace hm
