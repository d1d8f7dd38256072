#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace hm {

template <class T>
class TypeBuilder;
class Canvas;
class RectTransform;
class ScreenDrawList;
class UISystem;

// What a graphic needs while it adds its geometry to the overlay.
struct GraphicDrawContext {
    ScreenDrawList& list;
    UISystem* ui = nullptr;  // null in a world without the UI system
    float screenHeight = 0;  // pixels; the overlay counts from the top
    float groupAlpha = 1;    // canvas groups above the graphic

    // A world (screen, from the bottom left) point in overlay pixels (from the top left).
    Vec2 ToOverlay(Vec3 world) const { return {world.x, screenHeight - world.y}; }
};

// Something drawn on a canvas and hit by pointers: images and texts. A graphic that is
// disabled (or on an inactive object) is neither drawn nor hit; one with raycastTarget
// false is drawn but pointers pass through it. Adds a RectTransform to its object when
// there is none.
class Graphic : public Component {
public:
    static void Reflect(TypeBuilder<Graphic>& type);

    void Awake() override;

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;
    // The root canvas it belongs to, null outside any canvas.
    Canvas* GetCanvas() const;

    // The colour tint of a selectable's transition, multiplied into `color`.
    void SetTransitionTint(Color tint) { tint_ = tint; }
    Color TransitionTint() const { return tint_; }
    // Shows (1) or hides (0) the graphic without touching `color`; toggles use it.
    void SetShownAlpha(float alpha) { shownAlpha_ = alpha; }
    float ShownAlpha() const { return shownAlpha_; }
    // color x tint x shown alpha x alpha of the canvas groups above.
    Color FinalColor(float groupAlpha) const;

    // Called before hit tests and before drawing (texts lay themselves out here).
    virtual void Prepare(UISystem* /*ui*/) {}
    // Adds its geometry to the overlay.
    virtual void Draw(GraphicDrawContext& context) = 0;
    // Whether a screen point (pixels from the bottom left) hits it: its rectangle.
    virtual bool HitTest(Vec2 screenPoint) const;

private:
    Color tint_{1, 1, 1, 1};
    float shownAlpha_ = 1;
    mutable Ref<RectTransform> rect_;
};

Color operator*(Color a, Color b);

}  // namespace hm
