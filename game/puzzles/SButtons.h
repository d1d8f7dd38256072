#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace game {

// One key of the telephone keypad.
struct SButtons {
    std::string key;                  // its character first, or "*" for the clear key
    hm::Ref<hm::SceneObject> button;  // the object passed to MoveButton
    std::shared_ptr<hm::AudioClip> tone;

    static void Reflect(hm::TypeBuilder<SButtons>& type);
};

}  // namespace game
