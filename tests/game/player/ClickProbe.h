#pragma once
// A clickable test object: answers the interaction contract with a reach and an icon set
// in data, and logs its own line when clicked.
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"

namespace game::test {

class ClickProbe : public hm::Component, public IInteraction {
public:
    float reach = 2;
    InteractionType icon = InteractionType::Use;
    std::string label = "probe";
    int clicks = 0;

    void Click(const hm::RaycastHit& /*hit*/) override {
        ++clicks;
        hm::Log::Info("ClickProbe.Click(" + label + ")");
    }
    float GetInteractionDistance() override { return reach; }
    InteractionType GetIconType() override { return icon; }

    static void Reflect(hm::TypeBuilder<ClickProbe>& type) {
        type.Field("reach", &ClickProbe::reach, "m");
        type.Field("icon", &ClickProbe::icon);
        type.Field("label", &ClickProbe::label);
        type.State("clicks", &ClickProbe::clicks);
    }
};

// A box 1 m wide and high whose front face stands `distance` metres ahead of the player's
// eyes (1.7 m up, facing +z from the origin).
inline hm::Json ProbeAt(float distance, float reach = 2, const char* icon = "Use",
                        const char* label = "probe", bool enabled = true) {
    return {{"name", label},
            {"position", {0, 1.7f, distance + 0.1f}},
            {"components", hm::Json::array({{{"type", "BoxCollider"}, {"size", {1, 1, 0.2}}},
                                            {{"type", "ClickProbe"},
                                             {"enabled", enabled},
                                             {"reach", reach},
                                             {"icon", icon},
                                             {"label", label}}})}};
}

}  // namespace game::test
