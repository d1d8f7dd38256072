#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace hm {

class Graphic;
class Input;
class SceneObject;
class Selectable;
class UISystem;
class World;

// The UI's input: turns the mouse and every touch into pointer events on the UI objects
// under them, and keys and the gamepad into navigation between selectables. A world
// service (world.Service<EventSystem>()), run by the UI system before Update.
//
// Pointers: the mouse is pointer -1 (left button), -2 (right), -3 (middle); each finger is
// its finger id, so two fingers hold two widgets at once. A press simulated from a touch
// is not also handled as a mouse press.
// Navigation: arrow keys, d-pad and left stick move the selection; Tab and Shift+Tab step
// through the controls in reading order; Return, Space, keypad Enter and pad "a" submit (a
// button clicks); Escape and pad "b" cancel, and go back one screen (UIScreen). While a
// UIScreen is open, navigation stays among its controls.
class EventSystem {
public:
    explicit EventSystem(World& world);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Pixels a pointer moves from its press before dragging begins.
    float dragThreshold = 5;
    // Seconds before a held direction repeats, then seconds between repeats.
    float repeatDelay = 0.5f;
    float repeatRate = 0.1f;
    bool sendNavigationEvents = true;

    // The pointer is over a UI raycast target (or holds a UI element) this frame. While a
    // touch drives the mouse, the mouse's id -1 answers for that touch.
    bool IsPointerOverUI(int pointerId = -1) const;
    // Any pointer is over a UI raycast target or holds a UI element this frame.
    bool AnyPointerOnUI() const { return anyOnUi_; }
    // The state of a pointer present this frame, null when there is none.
    const PointerEventData* Pointer(int pointerId) const;

    SceneObject* CurrentSelected() const { return selected_.Get(); }
    // A menu screen took this frame's Escape or pad "b" as its back (UIScreen.onBack):
    // whatever else reads those keys this frame should leave them alone.
    bool BackTakenThisFrame() const;
    // Deselects the old selection (OnDeselect) and selects `object` (OnSelect); null clears.
    void SetSelected(SceneObject* object);

    // The frontmost raycast target under a screen point (pixels from the bottom left).
    SceneObject* Raycast(Vec2 screenPoint) const;
    std::vector<SceneObject*> RaycastAll(Vec2 screenPoint) const;

    // Run by the UI system once per frame, after the layout.
    void Process(Input& input);
    // Raycast targets of the frame, back to front, with their screen clip (no clip: width
    // < 0); set by the UI system.
    struct Target {
        Graphic* graphic = nullptr;
        Vec4 clip{0, 0, -1, -1};  // x, y, width, height, pixels from the bottom left
    };
    // Takes the targets; `targets` gets the old list's storage back, to fill next time.
    void SwapTargets(std::vector<Target>& targets) {
        targets_.swap(targets);
        targets.clear();
    }

private:
    struct PointerState {
        PointerEventData data;
        Ref<SceneObject> press, rawPress, drag, enter, current, lastClick;
        Vec2 lastEventPosition{0, 0};
        bool held = false;
        bool seen = false;
    };
    void ProcessPointer(PointerState& p, Vec2 position, bool pressed, bool released, bool hovers);
    void Press(PointerState& p);
    void Release(PointerState& p);
    void Move(PointerState& p);
    void UpdateHover(PointerState& p, SceneObject* hit);
    void FillData(PointerState& p);
    void ProcessNavigation(Input& input);
    bool ReadMove(Input& input, MoveDirection& dir);
    void SelectFirst();
    // Tab and Shift+Tab: the next (previous) control of the open screen in reading order.
    void StepInReadingOrder(bool backwards);
    static bool TargetHit(const Target& target, Vec2 p);

    World& world_;
    std::vector<Target> targets_;
    std::map<int, PointerState> pointers_;
    Ref<SceneObject> selected_;
    bool anyOnUi_ = false;
    int64_t backFrame_ = -1;  // the frame a screen last took a back press
    bool selecting_ = false;
    std::optional<int> touchAsMouse_;  // the finger that drives the mouse this frame
    MoveDirection heldDir_ = MoveDirection::None;
    double nextRepeat_ = 0;
    std::vector<SceneObject*> oldChain_, newChain_;  // reused by UpdateHover
};

}  // namespace hm
