#pragma once
// The events the UI sends to components. A component receives an event by deriving from
// its interface next to Component:
//
//   class UIJoystick : public hm::Component, public hm::IPointerDownHandler,
//                      public hm::IDragHandler, public hm::IPointerUpHandler { ... };
//
// Pointer events go to the first object, from the raycast hit up through its parents,
// that has an enabled component with the interface; every such component on that object
// receives it. Navigation events (move, submit, cancel, select) go to the selected object.
#include "engine/core/Math.h"

namespace hm {

class SceneObject;

// One pointer: the mouse (pointerId -1 left, -2 right, -3 middle button) or a finger (its
// finger id). Positions are screen pixels from the bottom left, like Input's mouse. The
// object pointers are valid during the call only; keep a Ref if you need one later.
struct PointerEventData {
    int pointerId = -1;
    Vec2 position{0, 0};
    // Movement since the last event of this pointer that carried one (drag events: since
    // the previous drag event, or since the press for the first), pixels.
    Vec2 delta{0, 0};
    Vec2 pressPosition{0, 0};
    int button = 0;  // 0 left (and touches), 1 right, 2 middle
    // The object that received the pointer down (up and click go to it too).
    SceneObject* pointerPress = nullptr;
    // The raycast hit when the pointer went down.
    SceneObject* rawPointerPress = nullptr;
    // The object receiving drag events, null when none.
    SceneObject* pointerDrag = nullptr;
    // The raycast hit under the pointer now, null over no UI.
    SceneObject* pointerCurrentRaycast = nullptr;
    bool dragging = false;
    // Still a click if it comes up on the press object.
    bool eligibleForClick = false;
    int clickCount = 0;    // 2 for the second of a quick double click
    double clickTime = 0;  // unscaled seconds of the last click
    bool used = false;     // a handler may mark it
    void Use() { used = true; }
    bool IsMouse() const { return pointerId < 0; }
};

// Keyboard and gamepad navigation.
enum class MoveDirection { Left, Up, Right, Down, None };

struct BaseEventData {
    SceneObject* selectedObject = nullptr;
    bool used = false;
    void Use() { used = true; }
};

struct AxisEventData : BaseEventData {
    MoveDirection moveDir = MoveDirection::None;
    Vec2 moveVector{0, 0};  // unit vector of the direction, y up
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

// Sent to the object that received the down, even when the pointer has left it.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// Down and up on the same element.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

// Once the pointer has moved dragThreshold pixels from where it went down.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

// Each movement while dragging; eventData.delta is the movement since the last one.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& eventData) = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};

// Arrow keys, d-pad, left stick while the object is selected.
class IMoveHandler {
public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData& eventData) = 0;
};

// Return, Space, pad "a" while the object is selected.
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};

// Escape, pad "b" while the object is selected.
class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(BaseEventData& eventData) = 0;
};

}  // namespace hm
