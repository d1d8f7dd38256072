#pragma once
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace game {

// The optional objects that a clicked world object switches on and off.
inline void SetActiveIfSet(const hm::Ref<hm::SceneObject>& object, bool active) {
    if (hm::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace game
