#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Where the level designer placed light probes, in the object's local space. The renderer
// does not sample them; they are counted by the probe counter (PRcount) so a designer can
// see how many a room carries.
class LightProbeGroup : public hm::Component {
public:
    std::vector<hm::Vec3> probePositions;

    static void Reflect(hm::TypeBuilder<LightProbeGroup>& type);
};

}  // namespace game
