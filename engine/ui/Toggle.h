#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/ValueEvent.h"

namespace hm {

class ToggleGroup;

// An on/off control: a click or a submit flips it. Its graphic (a check mark) is shown
// while it is on. In a group, turning one on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    static void Reflect(TypeBuilder<Toggle>& type);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Ref<Graphic> graphic;  // shown while on
    // Runs on every change with the new value.
    ValueEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* Group() const;
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void Refresh() override;

private:
    void Set(bool on, bool notify);
    void Flip();

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
    Ref<ToggleGroup> registeredIn_;
};

}  // namespace hm
