#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace game {

// One code the telephone keypad knows and what entering it does.
struct SCodes {
    std::string code;                     // six characters that must stand on the display
    std::string message;                  // language key of a dialog text; "" shows nothing
    hm::Ref<hm::SceneObject> activate;    // activated on a match
    hm::Ref<hm::SceneObject> deactivate;  // deactivated on a match
    hm::Ref<hm::SceneObject> stroke;      // a second object activated on a match
    std::shared_ptr<hm::AudioClip> sound;

    static void Reflect(hm::TypeBuilder<SCodes>& type);
};

}  // namespace game
