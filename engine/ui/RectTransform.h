#pragma once
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace hm {

template <class T>
class TypeBuilder;
class Canvas;
class CanvasGroup;
class Graphic;
class RectMask;

// The rectangle of a UI object, placed within its parent's rectangle by anchors and a
// pivot. It drives the object's Transform: the local position is the pivot's place in
// the parent, so `GetTransform().Position()` of a UI object is its pivot in screen pixels
// from the bottom left. Moving the Transform (SetLocalPosition) moves the rectangle too:
// the change is folded into anchoredPosition at the next layout.
//
//   anchorMin, anchorMax  fractions (0..1) of the parent's rectangle; equal anchors pin a
//                         point, different anchors stretch the rectangle with the parent
//   pivot                 fraction of this rectangle that sits at the anchored position
//   anchoredPosition      the pivot's offset from the anchor point, local units
//   sizeDelta             size minus the size spanned by the anchors, local units
//
// UI objects are not rotated by layout; a rotation set on the Transform is honoured by
// hit tests and images.
//
// The rectangle is kept, not recomputed: a change (a setter, a new parent, the canvas
// resizing the root) marks the rectangles below it for layout and their ancestors as
// having work below them, so a layout pass visits only what changed.
class RectTransform : public Component {
public:
    static void Reflect(TypeBuilder<RectTransform>& type);
    // The RectTransform of `object`, added when it has none.
    static RectTransform& Of(SceneObject& object);

    void Awake() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const;
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    // Sets sizeDelta so that the rectangle has this size (local units) along the axis.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in local units, relative to the pivot (x = -pivot.x * width ...).
    hm::Rect Rect() const;
    Vec2 Size() const { return Rect().Size(); }
    // Corners in world space (screen pixels from the bottom left for a screen canvas):
    // bottom left, top left, top right, bottom right.
    std::array<Vec3, 4> WorldCorners() const;
    // The rectangle in screen pixels from the bottom left (bounding box of the corners).
    hm::Rect ScreenRect() const;
    // Whether a screen point (pixels from the bottom left) lies inside the rectangle.
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // A screen point in this rectangle's local units (relative to the pivot).
    Vec2 ScreenToLocal(Vec2 screenPoint) const;

    // Places the Transform from the current values (and the parent's rectangle).
    void Apply();
    // Apply for this rectangle and every rectangle below it.
    void ApplyTree();
    // Apply for the rectangles at or below this one that changed since the last pass; the
    // UI system calls it for every canvas before events and before drawing.
    void ApplyChanged();

    // The root canvas drives its own rectangle: the screen in canvas units.
    void SetDrivenByCanvas(Canvas* canvas);
    bool DrivenByCanvas() const { return drivenBy_ != nullptr; }

    // The rectangle below this one (or this one) whose layout is due, for tests.
    bool LayoutPending() const { return layoutDue_ || childDue_; }
    // Grows whenever Rect() changes; lets graphics keep geometry built from it.
    uint64_t RectVersion() const;
    // The RectTransform of the parent object, null when it has none.
    RectTransform* ParentRect() const;

    // The UI components on this object (not being destroyed), found again only when its
    // components change: what the UI system's walk needs of every object.
    struct Parts {
        std::vector<Graphic*> graphics;
        std::vector<CanvasGroup*> groups;
        RectMask* mask = nullptr;
    };
    const Parts& UiParts() const;

private:
    Vec2 ParentSize() const;
    // This rectangle and every one below it must be laid out again (their sizes too).
    void Invalidate();
    // This rectangle must be placed again; its ancestors learn there is work below them.
    void MarkLayoutDue();
    void ForgetParent();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};
    Canvas* drivenBy_ = nullptr;
    bool applied_ = false;
    Vec2 lastLocal_{0, 0};  // the local position layout last wrote

    // Kept between changes.
    mutable RectTransform* parentRect_ = nullptr;
    mutable bool parentKnown_ = false;
    mutable Vec2 size_{0, 0};
    mutable bool sizeKnown_ = false;
    mutable uint64_t rectVersion_ = 0;
    mutable std::array<Vec3, 4> corners_{};
    mutable uint64_t cornersRect_ = 0, cornersWorld_ = 0;  // what corners_ was built from
    mutable Parts parts_;
    mutable uint32_t partsVersion_ = 0;
    mutable bool partsKnown_ = false;
    bool layoutDue_ = true;  // this rectangle's place
    bool childDue_ = false;  // a rectangle below
};

}  // namespace hm
