#pragma once
#include <cstdint>
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace hm {
class Collider;
}

namespace game {

// A trigger volume that reports one numbered progress step, once per installation: the
// preference "AnalyticStep<step>" remembers that it was sent.
class AnalyticsManager : public hm::Component {
public:
    int32_t step = 0;

    static std::string StepKey(int step) { return "AnalyticStep" + std::to_string(step); }

    // The step to both services: the progression "Step <step>", then "Player Progression".
    void SendEventToAnalytic();

    void OnTriggerEnter(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<AnalyticsManager>& type);
};

}  // namespace game
