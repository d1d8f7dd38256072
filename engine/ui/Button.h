#pragma once
#include "engine/events/EventList.h"
#include "engine/ui/Selectable.h"

namespace hm {

// A control that runs onClick when clicked with the left button or a finger (down and up
// on it), or submitted from the keyboard or gamepad while selected.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    static void Reflect(TypeBuilder<Button>& type);

    // The designer's calls and code handlers: onClick.AddListener([] { ... }).
    EventList onClick;

    // Runs the handlers if the button is active and interactable (what a click does).
    void Press();
    // Runs the handlers whatever the state (auto-click and key buttons of the game).
    void Click();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
};

}  // namespace hm
