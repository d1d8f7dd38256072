#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Selectable.h"

namespace game {

// Gives a panel's first control the keyboard and gamepad focus when the panel is shown:
// the selection is made after that frame's updates, once whatever opened the panel has
// finished switching objects on and off.
class PanelFix : public hm::Component {
public:
    hm::Ref<hm::Selectable> FirstSelect;
    bool runSelect = false;  // a focus request is pending

    void OnEnable() override;
    void LateUpdate() override;

    static void Reflect(hm::TypeBuilder<PanelFix>& type);
};

}  // namespace game
