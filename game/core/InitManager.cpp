#include "game/core/InitManager.h"

namespace game {

HM_REGISTER_TYPE(InitManager)

void InitManager::Reflect(hm::TypeBuilder<InitManager>& type) {
    type.Describe("Starts the analytics service when the first scene begins.");
}

}  // namespace game
