/*
 * Holds non-owning pointers to the registered toggles and, when one reports turning on, switches
 * the others off through SetIsOn; a toggle has to unregister before it dies.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/data/TypeBuilder.h"
#include "engine/ui/Toggle.h"

namespace hm {

HM_REGISTER_TYPE(ToggleGroup)

void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& type) {
    type.Describe("Keeps at most one of its toggles on.");
    type.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff,
               "All toggles of the group may be off");
}

void ToggleGroup::Register(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end())
        toggles_.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    std::erase(toggles_, toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // Works on a copy: SetIsOn can run change listeners, and one that registers or unregisters a
    // toggle would invalidate iterators into toggles_.
    const std::vector<Toggle*> toggles = toggles_;
    for (Toggle* t : toggles) {
        if (t != toggle && t->IsOn()) t->SetIsOn(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->IsOn(); });
}

void ToggleGroup::OnDestroy() {
    toggles_.clear();
}

}  // namespace hm
