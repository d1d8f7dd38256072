#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Starts the analytics service before the first frame of the first scene. The game has
// no analytics service yet, so for now it marks the place in the scene and does nothing
// (docs/game/pending-links.md).
class InitManager : public hm::Component {
public:
    static void Reflect(hm::TypeBuilder<InitManager>& type);
};

}  // namespace game
