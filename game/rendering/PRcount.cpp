/*
 * Takes the size of the probe list on the same object once, at start, and draws that stored number
 * at each GUI call, so probes added later do not show; an object without a group shows 0.
 */
#include "game/rendering/PRcount.h"

#include "engine/platform/DeviceServices.h"
#include "engine/scene/World.h"
#include "engine/ui/GUI.h"
#include "game/rendering/LightProbeGroup.h"

namespace game {

HM_REGISTER_TYPE(PRcount)

void PRcount::Reflect(hm::TypeBuilder<PRcount>& type) {
    type.Describe("Labels the screen with the light-probe count of the group on its object.");
    type.State("_count", &PRcount::_count, "Probe positions of the group on this object");
}

void PRcount::Start() {
    const auto* group = GetComponent<LightProbeGroup>();
    _count = group ? static_cast<int32_t>(group->probePositions.size()) : 0;
}

void PRcount::OnGUI() {
    const auto* device = GetWorld().TryService<hm::DeviceServices>();
    if (!device) return;
    hm::GUI::Label(GetWorld(), LabelRect(device->ScreenSize()), Label());
}

}  // namespace game
