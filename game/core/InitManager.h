#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Starts the progression analytics service before the first frame of the first scene
// (game/services/Analytics.h: the provider chosen by the preferences).
class InitManager : public hm::Component {
public:
    void Start() override;

    static void Reflect(hm::TypeBuilder<InitManager>& type);
};

}  // namespace game
