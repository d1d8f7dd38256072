#pragma once
#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace game {

// The look pad: a finger dragged over it turns the head; in keyboard mode the mouse or
// the gamepad's right stick does. HeadPosition is this frame's head movement.
class UILook : public hm::Component,
               public hm::IPointerDownHandler,
               public hm::IDragHandler,
               public hm::IPointerUpHandler {
public:
    static constexpr int kExecutionOrder = -50;  // before the player reads it

    float m_Sensitivity = 1.1f;  // 0.01 .. 100
    // 0.01 .. 100: each frame the smoothed value moves 1 / m_Smoothing of the way.
    float m_Smoothing = 2;
    // Invert the vertical look in keyboard mode. Process-wide, from the settings.
    static inline bool InvertY = false;
    bool isDrag = false;
    hm::Vec2 smoothV{0, 0};
    float screenCorrection = 1;     // 800 / screen width in pixels
    hm::Vec2 targetPosition{0, 0};  // this frame's corrected drag movement
    hm::RoutineHandle EventDragTick;
    static inline float MULTIPLER = 0.3f;  // smoothed movement to degrees

    // Degrees this frame: x turns right, y looks up.
    hm::Vec2 HeadPosition() const { return headPosition_; }

    void SetSensitivity(float v);
    void SetSmoothing(float v);
    void ScreenCorrections();
    void ResetPosition();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(hm::PointerEventData& eventData) override;
    void OnDrag(hm::PointerEventData& eventData) override;
    void OnPointerUp(hm::PointerEventData& eventData) override;

    static void Reflect(hm::TypeBuilder<UILook>& type);

private:
    hm::Routine CEventDragTick();
    bool Paused() const;
    hm::Vec2 headPosition_{0, 0};
};

}  // namespace game
