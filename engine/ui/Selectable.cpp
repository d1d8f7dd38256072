/*
 * Keeps a control's visual state and moves the selection between controls. Pointer and selection
 * events update counters or the UISystem's selection and then call Refresh, which derives the
 * state afresh and tints the target graphic. Controls enter the UISystem's list when enabled and
 * leave it when disabled, and FindSelectable searches that list for the best neighbour in a
 * direction. A move event picks its target by the navigation mode, and Navigate hands the
 * selection over.
 */
#include "engine/ui/Selectable.h"

#include "engine/data/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISystem.h"

namespace hm {

HM_REGISTER_TYPE(ColorBlock)
HM_REGISTER_TYPE(Navigation)
HM_REGISTER_TYPE(Selectable)

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& type) {
    type.Field("normalColor", &ColorBlock::normalColor, "Tint at rest");
    type.Field("highlightedColor", &ColorBlock::highlightedColor, "Tint under a pointer");
    type.Field("pressedColor", &ColorBlock::pressedColor, "Tint while held");
    type.Field("selectedColor", &ColorBlock::selectedColor, "Tint while selected");
    type.Field("disabledColor", &ColorBlock::disabledColor, "Tint while not interactable");
    type.Field("colorMultiplier", &ColorBlock::colorMultiplier, "Multiplies every tint");
}

void Navigation::Reflect(TypeBuilder<Navigation>& type) {
    type.Field("mode", &Navigation::mode,
               "\"automatic\", \"horizontal\", \"vertical\", \"explicit\" or \"none\"");
    type.Field("selectOnUp", &Navigation::selectOnUp, "Explicit target upwards");
    type.Field("selectOnDown", &Navigation::selectOnDown, "Explicit target downwards");
    type.Field("selectOnLeft", &Navigation::selectOnLeft, "Explicit target to the left");
    type.Field("selectOnRight", &Navigation::selectOnRight, "Explicit target to the right");
}

void Selectable::Reflect(TypeBuilder<Selectable>& type) {
    type.Describe("A control that can be pressed and selected.");
    type.Field("interactable", &Selectable::interactable, "Reacts to pointers and navigation");
    type.Field("transition", &Selectable::transition, "\"colorTint\" or \"none\"");
    type.Field("colors", &Selectable::colors, "Tints of the target graphic by state");
    type.Field("targetGraphic", &Selectable::targetGraphic,
               "The graphic tinted; the one on this object when unset");
    type.Field("navigation", &Selectable::navigation, "Keyboard and gamepad navigation from here");
    // The enum is exposed as a plain number, so reordering State would change what readers of this
    // property see.
    type.Property(
        "state", [](const Selectable& s) { return static_cast<int>(s.CurrentState()); },
        "0 normal, 1 highlighted, 2 pressed, 3 selected, 4 disabled");
    type.Operation("Select", &Selectable::Select, "Makes it the selection");
}

void Selectable::Awake() {
    RectTransform::Of(Owner());
    // A graphic assigned beforehand is kept; otherwise the one on this object is used, and it may
    // be null, which Refresh tolerates.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    if (UISystem* ui = GetWorld().TryService<UISystem>()) ui->AddSelectable(this);
    Refresh();
}

void Selectable::OnDisable() {
    // The matching up and exit events may not reach a disabled component, so the counts restart
    // from zero instead of leaving it pressed or hovered when it is enabled again.
    pressedPointers_ = 0;
    hoverPointers_ = 0;
    if (UISystem* ui = GetWorld().TryService<UISystem>()) {
        ui->RemoveSelectable(this);
        // A disabled control must not stay the target of navigation events.
        if (ui->Events().CurrentSelected() == &Owner()) ui->Events().SetSelected(nullptr);
    }
    // Set directly rather than through Refresh, so the graphic goes to its rest colour whatever
    // state the control would report.
    if (Graphic* g = targetGraphic.Get(); g && transition == Transition::ColorTint) {
        g->SetTransitionTint(colors.normalColor);
    }
}

bool Selectable::IsInteractable() const {
    // Both the control's own flag and the canvas group result must allow it.
    return interactable && CanvasGroup::On(Owner()).interactable;
}

bool Selectable::IsSelected() const {
    const UISystem* ui = GetWorld().TryService<UISystem>();
    return ui && ui->Events().CurrentSelected() == &Owner();
}

// The order of the tests is the priority: a selected control under the pointer reports Selected,
// not Highlighted, and a disabled one reports Disabled even while held.
Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (IsPressed()) return State::Pressed;
    if (IsSelected()) return State::Selected;
    if (IsHighlighted()) return State::Highlighted;
    return State::Normal;
}

void Selectable::Select() {
    if (UISystem* ui = GetWorld().TryService<UISystem>()) ui->Events().SetSelected(&Owner());
}

void Selectable::Refresh() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (transition != Transition::ColorTint) {
        // White leaves the graphic's colour unchanged and clears a tint set while the transition
        // was ColorTint.
        g->SetTransitionTint({1, 1, 1, 1});
        return;
    }
    Color c = colors.normalColor;
    switch (CurrentState()) {
        case State::Normal:
            c = colors.normalColor;
            break;
        case State::Highlighted:
            c = colors.highlightedColor;
            break;
        case State::Pressed:
            c = colors.pressedColor;
            break;
        case State::Selected:
            c = colors.selectedColor;
            break;
        case State::Disabled:
            c = colors.disabledColor;
            break;
    }
    const float m = colors.colorMultiplier;
    // Clamped after multiplying: with a multiplier of 1.5, a channel of 0.5 becomes 0.75 and one
    // of 0.8 stops at 1. Alpha is scaled too.
    g->SetTransitionTint({Clamp01(c.r * m), Clamp01(c.g * m), Clamp01(c.b * m), Clamp01(c.a * m)});
}

namespace {

// Uses the centre of the screen bounding box, so controls with different pivots compare fairly;
// without a rectangle it falls back to the Transform's position.
Vec2 ScreenCentre(const Selectable& s) {
    const RectTransform* r = s.GetComponent<RectTransform>();
    if (!r) {
        const Vec3 p = s.GetTransform().Position();
        return {p.x, p.y};
    }
    return r->ScreenRect().Center();
}

}  // namespace

Selectable* Selectable::FindSelectable(Vec2 direction) const {
    const UISystem* ui = GetWorld().TryService<UISystem>();
    if (!ui) return nullptr;
    // A zero direction is left as it is, since normalizing it would divide by zero. Every
    // candidate then has along equal to 0 and the result is null.
    const Vec2 dir = glm::length(direction) > 0 ? glm::normalize(direction) : direction;
    const Vec2 from = ScreenCentre(*this);
    Selectable* best = nullptr;
    float bestScore = 0;
    // Inside the open screen, navigation stays in it.
    const UIScreen* screen = UIScreen::Top(GetWorld());
    // When this control lies outside the open screen, the search is not limited to that screen.
    if (screen && !screen->Contains(Owner())) screen = nullptr;
    for (Selectable* s : ui->Selectables()) {
        if (s == this || !s->IsActiveAndEnabled() || !s->IsInteractable() ||
            s->navigation.mode == Navigation::Mode::None ||
            (screen && !screen->Contains(s->Owner()))) {
            continue;
        }
        const Vec2 d = ScreenCentre(*s) - from;
        const float along = glm::dot(dir, d);
        // Drops controls behind or exactly to the side. It also drops one at the same centre, so
        // the division below never has a zero divisor.
        if (along <= 0) continue;
        // Near and in line beats far or off to the side.
        const float score = along / glm::dot(d, d);
        // The strict comparison keeps the earlier one in the list on a tie.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

Selectable* Selectable::FindSelectableOnLeft() const {
    // An explicit target is final: when it is unset the result is null, with no search by
    // position. Navigate still checks that the target is active and enabled.
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft.Get();
    if (navigation.mode == Navigation::Mode::Automatic ||
        navigation.mode == Navigation::Mode::Horizontal) {
        return FindSelectable({-1, 0});
    }
    // Vertical and None modes do not move sideways.
    return nullptr;
}

Selectable* Selectable::FindSelectableOnRight() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight.Get();
    if (navigation.mode == Navigation::Mode::Automatic ||
        navigation.mode == Navigation::Mode::Horizontal) {
        return FindSelectable({1, 0});
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnUp() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp.Get();
    if (navigation.mode == Navigation::Mode::Automatic ||
        navigation.mode == Navigation::Mode::Vertical) {
        // Screen positions have y up, so up is positive.
        return FindSelectable({0, 1});
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnDown() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown.Get();
    if (navigation.mode == Navigation::Mode::Automatic ||
        navigation.mode == Navigation::Mode::Vertical) {
        return FindSelectable({0, -1});
    }
    return nullptr;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != 0) return;
    // Pressing also selects, unless the control is not interactable or has navigation switched
    // off.
    if (IsInteractable() && navigation.mode != Navigation::Mode::None) Select();
    // Counted, not flagged, because several fingers can hold one control: with two down, lifting
    // one leaves it pressed. The count rises even when not interactable, so the later up stays
    // balanced.
    ++pressedPointers_;
    Refresh();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != 0) return;
    // The count can already be 0 when OnDisable reset it between the down and the up.
    if (pressedPointers_ > 0) --pressedPointers_;
    Refresh();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    ++hoverPointers_;
    Refresh();
}

void Selectable::OnPointerExit(PointerEventData&) {
    // Guarded like the press count, as an exit may follow a reset in OnDisable.
    if (hoverPointers_ > 0) --hoverPointers_;
    Refresh();
}

void Selectable::OnSelect(BaseEventData&) {
    // The event stores nothing here: CurrentState asks the UISystem who is selected.
    Refresh();
}
void Selectable::OnDeselect(BaseEventData&) {
    Refresh();
}

void Selectable::Navigate(AxisEventData& e, Selectable* target) {
    if (target && target->IsActiveAndEnabled()) {
        // Marked used only when the selection really moves, so an event without a valid target
        // stays unused.
        e.Use();
        target->Select();
    }
}

void Selectable::OnMove(AxisEventData& e) {
    switch (e.moveDir) {
        case MoveDirection::Left:
            Navigate(e, FindSelectableOnLeft());
            break;
        case MoveDirection::Right:
            Navigate(e, FindSelectableOnRight());
            break;
        case MoveDirection::Up:
            Navigate(e, FindSelectableOnUp());
            break;
        case MoveDirection::Down:
            Navigate(e, FindSelectableOnDown());
            break;
        case MoveDirection::None:
            break;
    }
}

}  // namespace hm
