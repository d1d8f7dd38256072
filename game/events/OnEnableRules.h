#pragma once
#include "engine/scene/Component.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"

namespace game {

// The tests the on-enable behaviours share.
namespace OnEnableRules {

// Objects active when a scene loads stay quiet unless the designer asks otherwise: they act
// only once more than this much scene time has passed.
constexpr float kStartGuardSeconds = 0.5f;
inline bool MayAct(bool startEnable) {
    return startEnable || GlobalManager::TimeStartScene > kStartGuardSeconds;
}

// Undo on disable, but not while the object is being torn down with its scene.
inline bool MayUndo(const hm::Component& c, bool onDisableEnable) {
    return onDisableEnable && !c.Owner().IsBeingDestroyed() && !c.IsBeingDestroyed();
}

// The hint the on-enable behaviours show: four seconds, with the hint sound.
inline void ShowHint(const std::string& key) {
    if (!key.empty()) GameManager::ShowHintText(key, GameManager::kHintSeconds, true, true);
}

}  // namespace OnEnableRules
}  // namespace game
