/*
 * Fetches the analytics service through the component's world and starts its progression tracking
 * when the component itself starts.
 */
#include "game/core/InitManager.h"

#include "engine/scene/World.h"
#include "game/services/Analytics.h"

namespace game {

HM_REGISTER_TYPE(InitManager)

void InitManager::Reflect(hm::TypeBuilder<InitManager>& type) {
    type.Describe("Starts the analytics service when the first scene begins.");
}

void InitManager::Start() {
    Analytics::Get(GetWorld()).InitProgression();
}

}  // namespace game
