#pragma once
#include <cstdint>
#include <vector>

#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace hm {

template <class T>
class TypeBuilder;
class Selectable;
class World;

// One screen of a menu (a panel that takes the keyboard and the gamepad while it is up).
// While it is the topmost open screen:
//   - the arrow keys, the d-pad and the stick move the selection only among the
//     selectables below it, and a move made while the selection lies outside it (or there
//     is none) selects its first control;
//   - Tab and Shift+Tab step through its controls in reading order, wrapping around;
//   - Escape and pad "b" run onBack, which goes back one screen (closes this one and opens
//     or selects what was below), unless the selection's own cancel handler used them.
// The topmost open screen is the one on the highest canvas (sorting order), then the one
// opened last. The screen knows nothing of what its controls do.
class UIScreen : public Component {
public:
    static void Reflect(TypeBuilder<UIScreen>& type);

    void OnEnable() override;

    // Where navigation starts in this screen; its first control in reading order when
    // unset or not selectable.
    Ref<Selectable> firstSelected;
    // Calls made by Escape or pad "b" while this is the topmost screen.
    EventList onBack;

    // The topmost open screen of `world`, null when none is open.
    static UIScreen* Top(const World& world);
    // Whether `object` is this screen's object or lies below it.
    bool Contains(const SceneObject& object) const;
    // The interactable, navigable selectables below it, in reading order: rows from the
    // top of the screen down, each row from left to right.
    std::vector<Selectable*> Controls() const;
    // firstSelected when it can be selected, else the first of Controls(); null if none.
    Selectable* First() const;
    // Reads `selectables` in reading order (their screen rectangles' centres).
    static void SortInReadingOrder(std::vector<Selectable*>& selectables);
    uint64_t OpenOrder() const { return openOrder_; }

private:
    uint64_t openOrder_ = 0;
};

}  // namespace hm
