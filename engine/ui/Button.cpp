/*
 * Turns a left click, a tap or a submit into a run of onClick. Both event handlers go through
 * Press, which checks the button's state first, while Click skips that check.
 */
#include "engine/ui/Button.h"

#include "engine/data/TypeBuilder.h"

namespace hm {

HM_REGISTER_TYPE(Button)

void Button::Reflect(TypeBuilder<Button>& type) {
    type.Describe("A control that runs its handlers when clicked or submitted.");
    type.Base<Selectable>();
    type.Field("onClick", &Button::onClick, "Calls made when the button is clicked");
    type.Operation("Press", &Button::Press, "Runs the click handlers if active and interactable");
    type.Operation("Click", &Button::Click, "Runs the click handlers");
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::Click() {
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    // Touches arrive with button 0 too, so a finger passes this test while right and middle clicks
    // stop here.
    if (e.button != 0) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
}

}  // namespace hm
