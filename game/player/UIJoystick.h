#pragma once
#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace hm {
class Image;
class RectTransform;
}  // namespace hm

namespace game {

// The on-screen movement stick. A finger drags the child "Stick" within half the
// joystick's width; in keyboard mode the "Horizontal" and "Vertical" axes move it.
class UIJoystick : public hm::Component,
                   public hm::IPointerDownHandler,
                   public hm::IDragHandler,
                   public hm::IPointerUpHandler {
public:
    static constexpr int kExecutionOrder = -50;  // before the player reads it

    hm::Color UIActive{1, 1, 1, 1};  // stick colour while in use
    hm::Ref<hm::Image> uiJoystickStick;
    hm::Ref<hm::RectTransform> rectTransform;  // half its width is the stick's travel
    hm::Color startJoysticColor{1, 1, 1, 1};   // stick colour at rest
    bool isDrag = false;

    static constexpr float KEYBOARD_THRESHOLD = 0.018f;  // dead zone of the axes
    // True while a pointer holds the joystick. Process-wide.
    static inline bool IsDownButton = false;

    // x right, y forward, z 0; length at most 1.
    hm::Vec3 StickPosition() const { return stickPosition_; }

    // Enables or disables the joystick's own image and the stick image.
    void EnableUIButtons(bool b);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPointerDown(hm::PointerEventData& eventData) override;
    void OnDrag(hm::PointerEventData& eventData) override;
    void OnPointerUp(hm::PointerEventData& eventData) override;

    static void Reflect(hm::TypeBuilder<UIJoystick>& type);

private:
    float Travel() const;  // canvas units
    void PlaceStick(hm::Vec2 local);
    void SetStickColor(hm::Color c);
    hm::Vec3 stickPosition_{0, 0, 0};
};

}  // namespace game
