/*
 * Turns presses, drags and move events into a number and shows it through the anchors of a fill
 * and a handle. A pointer position becomes a 0..1 fraction in SetFromPointer and a value in
 * SetNormalizedValue. That path and OnMove both end in Set, which clamps, stores, updates the
 * visuals and then notifies. Refresh repeats the clamping and the visuals without notifying, so
 * limits changed directly in the fields still take effect.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/data/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace hm {

HM_REGISTER_TYPE(Slider)

void Slider::Reflect(TypeBuilder<Slider>& type) {
    type.Describe("A value set by dragging along a track.");
    type.Base<Selectable>();
    type.Field("minValue", &Slider::minValue, "Value at the start of the track");
    type.Field("maxValue", &Slider::maxValue, "Value at the end of the track");
    type.Field("wholeNumbers", &Slider::wholeNumbers, "Rounds the value to whole numbers");
    // Bound to value_ itself, not to Set: a value written here is clamped by Awake or the next
    // Refresh, with no onValueChanged call.
    type.Field("value", &Slider::value_, "The value");
    type.Field("direction", &Slider::direction,
               "\"leftToRight\", \"rightToLeft\", \"bottomToTop\" or \"topToBottom\"");
    type.Field("fillRect", &Slider::fillRect, "Stretched from the start of the track to the value");
    type.Field("handleRect", &Slider::handleRect, "Placed at the value");
    type.Field("onValueChanged", &Slider::onValueChanged, "Calls made when the value changes");
    type.Operation("SetValue", &Slider::SetValue, "Sets the value (clamped)");
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = Clamped(value_);
    UpdateVisuals();
}

// The limits may come in either order. Rounding follows clamping, so in 0..10 with wholeNumbers
// 7.5 gives 8.
float Slider::Clamped(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// Clamps on reading too, since minValue and maxValue can change after value_ was stored.
float Slider::Value() const {
    return Clamped(value_);
}
void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

// Equal limits give 0 instead of a division by zero. An inverted range works: from 10 to 0, the
// value 7 gives (7 - 10) / (0 - 10) = 0.3.
float Slider::NormalizedValue() const {
    if (minValue == maxValue) return 0;
    return Clamp01((Value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * Clamp01(n));
}

// The value is stored before the call, so listeners read the new one, and a listener that sets the
// same value again causes no further call.
void Slider::Set(float v, bool notify) {
    v = Clamped(v);
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

// Measures against a part's parent, because the handle and fill themselves move with the value.
RectTransform* Slider::ClickArea() const {
    for (const RectTransform* part : {handleRect.Get(), fillRect.Get()}) {
        if (!part) continue;
        if (const Transform* parent = part->GetTransform().Parent()) {
            if (RectTransform* area = parent->Object().GetComponent<RectTransform>()) return area;
        }
    }
    return GetComponent<RectTransform>();
}

void Slider::SetFromPointer(Vec2 screenPoint) {
    const RectTransform* area = ClickArea();
    if (!area) return;
    const int axis = Horizontal() ? 0 : 1;
    const Rect r = area->Rect();
    const float length = r.Size()[axis];
    if (length <= 0) return;
    // With the area starting at -50 and 200 long, a local position of 100 gives 0.75, or 0.25 when
    // reversed.
    float n = Clamp01((area->ScreenToLocal(screenPoint)[axis] - r.Min()[axis]) / length);
    if (Reversed()) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == 0 && IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == 0 && IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnMove(AxisEventData& e) {
    if (!IsInteractable()) {
        Selectable::OnMove(e);
        return;
    }
    const bool alongTrack =
        Horizontal() ? (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right)
                     : (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down);
    if (!alongTrack) {
        Selectable::OnMove(e);
        return;
    }
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    float sign =
        (e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up) ? 1.0f : -1.0f;
    if (Reversed()) sign = -sign;
    // Marked used even at the end of the track, where clamping leaves the value as it was.
    e.Use();
    SetValue(Value() + sign * step);
}

void Slider::Refresh() {
    Selectable::Refresh();
    value_ = Clamped(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const int axis = Horizontal() ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        if (Reversed()) {
            lo[axis] = 1 - n;
        } else {
            hi[axis] = n;
        }
        // Refresh comes here repeatedly, so the anchors are set only when they differ. At n = 0.3
        // a reversed fill spans 0.7..1 and the handle sits at 0.7.
        if (fill->AnchorMin() != lo || fill->AnchorMax() != hi) fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        lo[axis] = hi[axis] = Reversed() ? 1 - n : n;
        if (handle->AnchorMin() != lo || handle->AnchorMax() != hi) handle->SetAnchors(lo, hi);
    }
}

}  // namespace hm
