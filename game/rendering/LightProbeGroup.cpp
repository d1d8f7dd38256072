/*
 * Registers the component and exposes its probe positions as data; no lighting is computed from
 * them here.
 */
#include "game/rendering/LightProbeGroup.h"

namespace game {

HM_REGISTER_TYPE(LightProbeGroup)

void LightProbeGroup::Reflect(hm::TypeBuilder<LightProbeGroup>& type) {
    type.Describe("Light-probe positions placed by the level designer (counted by PRcount).");
    type.Field("probePositions", &LightProbeGroup::probePositions, "Probe positions, local space");
}

}  // namespace game
