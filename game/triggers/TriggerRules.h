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
constexpr float kSceneStartSeconds = 0.5f;
inline bool SceneJustStarted() {
    return GlobalManager::TimeStartScene < kSceneStartSeconds;
}

// The entering collider belongs to the player's body.
inline bool IsPlayer(const hm::Collider& other) {
    return other.Owner().Layer() == Layers::kPlayer;
}

// The entry test of the guarded volumes, in the order they apply it: the scene-start
// guard, then the player test (its result in `isPlayer`), then the enabled test.
inline bool GuardedEntry(const hm::Component& volume, bool isPlayer) {
    return !SceneJustStarted() && isPlayer && volume.IsActiveAndEnabled();
}
// The same with the usual player test, the layer of the entering collider.
inline bool GuardedPlayerEntry(const hm::Component& volume, const hm::Collider& other) {
    return GuardedEntry(volume, IsPlayer(other));
}

}  // namespace TriggerRules
}  // namespace game
