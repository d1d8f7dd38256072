/*
 * Turns a finger drag or the movement axes into one vector, stickPosition_, and moves and tints
 * the knob to match. Pointer events write the vector as they arrive. Update then runs each frame
 * and overrides it whenever an axis leaves the dead zone; with the axes at rest it recentres the
 * stick only if no finger holds it. Awake has to find the knob and the rectangle first, since the
 * other methods work through those two references.
 */
#include "game/player/UIJoystick.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"

namespace game {

HM_REGISTER_TYPE(UIJoystick)

void UIJoystick::Reflect(hm::TypeBuilder<UIJoystick>& type) {
    type.Describe("The on-screen movement stick; its child \"Stick\" is the knob.");
    type.Field("UIActive", &UIJoystick::UIActive, "Stick colour while in use");
    type.State("uiJoystickStick", &UIJoystick::uiJoystickStick, "Image of the child \"Stick\"");
    type.State("rectTransform", &UIJoystick::rectTransform, "Half its width is the travel");
    type.State("startJoysticColor", &UIJoystick::startJoysticColor, "Stick colour at rest");
    type.State("isDrag", &UIJoystick::isDrag);
    type.Property(
        "StickPosition", [](const UIJoystick& j) { return j.StickPosition(); },
        "x right, y forward; length at most 1");
    type.Property("IsDownButton", [](const UIJoystick&) { return IsDownButton; });
    type.Operation("EnableUIButtons", &UIJoystick::EnableUIButtons);
}

void UIJoystick::Awake() {
    if (hm::Transform* stick = GetTransform().Find("Stick")) {
        uiJoystickStick = stick->Object().GetComponent<hm::Image>();
    }
    if (const hm::Image* stick = uiJoystickStick.Get()) {
        startJoysticColor = stick->color;
    } else {
        hm::Log::Warning(Owner().Path() + ": UIJoystick has no child \"Stick\" with an Image");
    }
    rectTransform = &hm::RectTransform::Of(Owner());
}

void UIJoystick::Start() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm || !gm->KeyboardControl()) return;
    // Keyboard play keeps the widget working but out of sight.
    if (hm::Image* own = GetComponent<hm::Image>()) own->color.a = 0;
    if (hm::Image* stick = uiJoystickStick.Get()) stick->color.a = 0;
}

// Zero without a rectangle, which OnDrag takes as a reason to ignore the drag. A width of 200
// gives a travel of 100.
float UIJoystick::Travel() const {
    const hm::RectTransform* rect = rectTransform.Get();
    return rect ? rect->Size().x * 0.5f : 0;
}

void UIJoystick::PlaceStick(hm::Vec2 local) {
    if (hm::Image* stick = uiJoystickStick.Get()) {
        hm::Transform& t = stick->GetTransform();
        t.SetLocalPosition({local.x, local.y, t.LocalPosition().z});
    }
}

void UIJoystick::SetStickColor(hm::Color c) {
    if (hm::Image* stick = uiJoystickStick.Get()) stick->color = c;
}

// Switches only the images: the component itself stays enabled, so Update still reads the axes.
void UIJoystick::EnableUIButtons(bool b) {
    if (hm::Image* own = GetComponent<hm::Image>()) own->SetEnabled(b);
    if (hm::Image* stick = uiJoystickStick.Get()) stick->SetEnabled(b);
}

// The press lights the knob but does not move it; StickPosition changes only with the first drag
// event.
void UIJoystick::OnPointerDown(hm::PointerEventData& /*eventData*/) {
    SetStickColor(UIActive);
    isDrag = true;
    IsDownButton = true;
}

void UIJoystick::OnDrag(hm::PointerEventData& eventData) {
    const hm::RectTransform* rect = rectTransform.Get();
    const float r = Travel();
    // A zero travel would make the divisions by r below meaningless.
    if (!rect || r <= 0) return;
    hm::Vec2 offset = rect->ScreenToLocal(eventData.position);
    const float length = glm::length(offset);
    // Clamps to a circle, keeping the direction. With r = 100, an offset of (300, 400) has length
    // 500 and is scaled by 0.2 to (60, 80), so the position becomes (0.6, 0.8).
    if (length > r) offset *= r / length;
    PlaceStick(offset);
    stickPosition_ = {offset.x / r, offset.y / r, 0};
}

// Recentres at once instead of waiting for Update; keys still held move the stick out again on the
// next Update.
void UIJoystick::OnPointerUp(hm::PointerEventData& /*eventData*/) {
    PlaceStick({0, 0});
    stickPosition_ = {0, 0, 0};
    SetStickColor(startJoysticColor);
    isDrag = false;
    IsDownButton = false;
}

void UIJoystick::Update() {
    const auto* input = GetWorld().TryService<hm::Input>();
    if (!input) return;
    const float h = input->GetAxis("Horizontal");
    const float v = input->GetAxis("Vertical");
    const hm::Image* stick = uiJoystickStick.Get();
    // One axis past the threshold is enough, and it wins over a finger that is dragging.
    if (std::abs(h) > KEYBOARD_THRESHOLD || std::abs(v) > KEYBOARD_THRESHOLD) {
        stickPosition_ = {h, v, 0};
        // Full deflection on either axis (a diagonal key press) is one unit long.
        if (std::abs(h) > 0.8f || std::abs(v) > 0.8f)
            stickPosition_ = glm::normalize(stickPosition_);
        // A full diagonal (1, 1) arrives here as about (0.71, 0.71), while a gentle (0.5, 0) is
        // kept and puts the knob at half its travel.
        PlaceStick(hm::Vec2(stickPosition_.x, stickPosition_.y) * Travel());
        if (stick && !(stick->color == UIActive)) SetStickColor(UIActive);
    } else if (!isDrag) {
        // A finger on the stick keeps it where it is, and lit; released keys let it go
        // back to the centre.
        if (stickPosition_ != hm::Vec3(0, 0, 0)) PlaceStick({0, 0});
        stickPosition_ = {0, 0, 0};
        if (stick && !(stick->color == startJoysticColor)) SetStickColor(startJoysticColor);
    }
}

}  // namespace game
