#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace hm {

template <class T>
class TypeBuilder;
class Toggle;

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
public:
    static void Reflect(TypeBuilder<ToggleGroup>& type);

    bool allowSwitchOff = false;

    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // Turns the others off when `toggle` turned on.
    void NotifyToggleOn(Toggle* toggle);
    bool AnyTogglesOn() const;
    const std::vector<Toggle*>& Toggles() const { return toggles_; }

    void OnDestroy() override;

private:
    std::vector<Toggle*> toggles_;  // registered while enabled
};

}  // namespace hm
