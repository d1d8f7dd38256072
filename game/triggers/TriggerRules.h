#pragma once
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GlobalManager.h"
#include "game/core/Layers.h"

namespace game {

// The tests the trigger volumes share.
namespace TriggerRules {

// A volume ignores what happens during the first half second of a scene, so that state a
// load applies (or a player standing inside at the start) sets nothing off.
inline bool SceneJustStarted() {
    return GlobalManager::TimeStartScene < 0.5f;
}

// The entering collider belongs to the player's body.
inline bool IsPlayer(const hm::Collider& other) {
    return other.Owner().Layer() == Layers::kPlayer;
}

}  // namespace TriggerRules
}  // namespace game
