/*
 * Turns each enabling into a single attempt to move the focus: OnEnable sets a flag, and the next
 * LateUpdate clears it before selecting.
 */
#include "game/ui/PanelFix.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace game {

HM_REGISTER_TYPE(PanelFix)

void PanelFix::Reflect(hm::TypeBuilder<PanelFix>& type) {
    type.Describe("Selects a panel's first control after the frame the panel is shown in.");
    type.Field("FirstSelect", &PanelFix::FirstSelect, "The control that gets the focus");
    type.State("runSelect", &PanelFix::runSelect, "A focus request is pending");
}

void PanelFix::OnEnable() {
    runSelect = true;
}

void PanelFix::LateUpdate() {
    if (!runSelect) return;
    runSelect = false;
    hm::Selectable* first = FirstSelect.Get();
    if (!first) return;
    // Without an event system the control's own Select still runs; only the world's record of the
    // selected object is skipped.
    if (auto* events = GetWorld().TryService<hm::EventSystem>())
        events->SetSelected(&first->Owner());
    first->Select();
}

}  // namespace game
