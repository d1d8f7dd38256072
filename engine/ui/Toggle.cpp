/*
 * Keeps an on/off state, changes it on click or submit, and shows it through the alpha of a
 * graphic. Input goes through Flip to Set, which applies the group's rule, updates the visuals and
 * then notifies. group_ is the chosen group, while registeredIn_ is the one it has joined, which
 * it does only while enabled.
 */
#include "engine/ui/Toggle.h"

#include "engine/data/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace hm {

HM_REGISTER_TYPE(Toggle)

void Toggle::Reflect(TypeBuilder<Toggle>& type) {
    type.Describe("An on/off control.");
    type.Base<Selectable>();
    type.Field("isOn", &Toggle::isOn_, "On or off");
    type.Field("graphic", &Toggle::graphic, "The graphic shown while on (a check mark)");
    type.Field("group", &Toggle::group_, "The toggle group it belongs to, if any");
    type.Field("onValueChanged", &Toggle::onValueChanged, "Calls made when it turns on or off");
    type.Operation("SetIsOn", &Toggle::SetIsOn, "Turns it on or off");
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        // A second toggle that starts on in a group gives way to the first.
        if (isOn_ && g->AnyTogglesOn()) isOn_ = false;
        g->Register(this);
        registeredIn_ = g;
    }
    Refresh();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = registeredIn_.Get()) g->Unregister(this);
    registeredIn_ = nullptr;
    Selectable::OnDisable();
}

// Does nothing after OnDisable, which has already cleared registeredIn_.
void Toggle::OnDestroy() {
    if (ToggleGroup* g = registeredIn_.Get()) g->Unregister(this);
    registeredIn_ = nullptr;
}

ToggleGroup* Toggle::Group() const {
    return group_.Get();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = registeredIn_.Get()) old->Unregister(this);
    registeredIn_ = nullptr;
    group_ = group;
    if (group && IsActiveAndEnabled()) {
        // registeredIn_ is null here, so the rule that keeps one toggle on can't block this.
        if (isOn_ && group->AnyTogglesOn()) Set(false, true);
        group->Register(this);
        registeredIn_ = group;
    }
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = registeredIn_.Get();
    if (!on && g && !g->allowSwitchOff) {
        // The last toggle on in a group that must keep one stays on.
        bool otherOn = false;
        for (const Toggle* t : g->Toggles()) otherOn = otherOn || (t != this && t->IsOn());
        if (!otherOn) return;
    }
    // Set before the group is told, so that a sibling switching off finds this one on and may do
    // so.
    isOn_ = on;
    if (on && g) g->NotifyToggleOn(this);
    Refresh();
    if (notify) onValueChanged.Invoke(on);
}

// Only user input is checked for interactability; SetIsOn works regardless.
void Toggle::Flip() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == 0) Flip();
}

void Toggle::OnSubmit(BaseEventData&) {
    Flip();
}

void Toggle::Refresh() {
    Selectable::Refresh();
    if (Graphic* g = graphic.Get()) g->SetShownAlpha(isOn_ ? 1.0f : 0.0f);
}

}  // namespace hm
