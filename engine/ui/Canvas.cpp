/*
 * Fits a canvas's RectTransform to the screen, so that objects below are laid out in canvas units
 * yet land on screen pixels. Awake does a first fit and FitScreen can run again for a later screen
 * size, writing size, pivot and placement only where they differ. Enabling and disabling add the
 * canvas to the UISystem and remove it, when the world has one. Only the topmost canvas of a
 * hierarchy is fitted; a nested one gives up the drive on its rectangle.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace hm {

HM_REGISTER_TYPE(Canvas)

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
    type.Describe("A screen-space overlay scaled from a reference resolution.");
    type.Field("scaleMode", &Canvas::scaleMode, "\"scaleWithScreenSize\" or \"constantPixelSize\"");
    type.Field("referenceResolution", &Canvas::referenceResolution,
               "The designed screen size, canvas units");
    type.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight,
               "0 scales with the screen width, 1 with the height, between: a blend");
    type.Field("scaleFactor", &Canvas::scaleFactor,
               "Screen pixels per canvas unit with constantPixelSize");
    type.Field("sortingOrder", &Canvas::sortingOrder, "Higher canvases draw above lower ones");
    type.Field("firstSelected", &Canvas::firstSelected,
               "Selected when navigation starts with nothing selected");
    type.Property(
        "currentScaleFactor", [](const Canvas& c) { return c.ScaleFactor(); },
        "Screen pixels per canvas unit now");
}

void Canvas::Awake() {
    RectTransform::Of(Owner());
    const UISystem* ui = GetWorld().TryService<UISystem>();
    // Without a UI system the reference resolution stands in for the screen, which gives a factor
    // of 1 with scaleWithScreenSize.
    FitScreen(ui ? ui->ScreenSize() : referenceResolution);
}

void Canvas::OnEnable() {
    if (UISystem* ui = GetWorld().TryService<UISystem>()) {
        // Requested on every enable and before AddCanvas, so Order() is already current when the
        // system receives the canvas.
        enableOrder_ = ui->NextCanvasOrder();
        ui->AddCanvas(this);
    }
}

void Canvas::OnDisable() {
    if (UISystem* ui = GetWorld().TryService<UISystem>()) ui->RemoveCanvas(this);
}

void Canvas::OnDestroy() {
    // The rectangle can stay on the object after the canvas is removed, so it must not keep
    // pointing here.
    if (RectTransform* r = GetComponent<RectTransform>()) {
        if (r->DrivenByCanvas()) r->SetDrivenByCanvas(nullptr);
    }
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (t->Object().GetComponent<Canvas>()) return false;
    }
    return true;
}

Canvas* Canvas::RootOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        // Each canvas found higher up replaces the one before, so the last one kept is the
        // topmost.
        if (Canvas* c = t->Object().GetComponent<Canvas>()) root = c;
    }
    return root;
}

float Canvas::ComputeScale(Vec2 screen) const {
    // The result must stay above zero because FitScreen divides the screen size by it.
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 ||
        screen.y <= 0) {
        return 1;
    }
    // Blending the logarithms lets opposite changes cancel: for a 1280x720 reference, a 2560x360
    // screen gives 1 and -1, which at match 0.5 blend to 0 and a factor of 1.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    const float match = Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::FitScreen(Vec2 screen) {
    RectTransform& rect = RectTransform::Of(Owner());
    if (!IsRootCanvas()) {
        if (rect.DrivenByCanvas()) rect.SetDrivenByCanvas(nullptr);
        return;
    }
    rect.SetDrivenByCanvas(this);
    currentScale_ = ComputeScale(screen);
    const Vec2 size = screen / currentScale_;
    if (rect.SizeDelta() != size) rect.SetSizeDelta(size);
    if (rect.Pivot() != Vec2(0.5f, 0.5f)) rect.SetPivot({0.5f, 0.5f});
    Transform& t = GetTransform();
    Vec3 scale{currentScale_, currentScale_, 1};
    if (const Transform* parent = t.Parent()) {
        const Vec3 ps = parent->LossyScale();
        // Dividing by the parent's world scale cancels it, leaving the factor itself as the world
        // scale. A parent with a zero axis cannot be cancelled, so the division is skipped.
        if (ps.x != 0 && ps.y != 0 && ps.z != 0) scale /= ps;
    }
    if (t.LocalScale() != scale) t.SetLocalScale(scale);
    const Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    if (t.Position() != centre) t.SetPosition(centre);
    if (t.Rotation() != kQuatIdentity) t.SetRotation(kQuatIdentity);
}

}  // namespace hm
