#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Operations for the events of animation clips: put it on the object whose animation calls
// them.
class AnimationEvents : public hm::Component {
public:
    // A hint for four seconds, without the hint sound.
    void ShowHintText(const std::string& key);
    // A dialog line; it pauses the game until dismissed.
    void ShowDialogText(const std::string& key);
    // On the positional source at this object's position, full volume.
    void PlaySound(std::shared_ptr<hm::AudioClip> clip);
    void ActivateObject(hm::Ref<hm::SceneObject> o);
    void DeactivateObject(hm::Ref<hm::SceneObject> o);

    static void Reflect(hm::TypeBuilder<AnimationEvents>& type);
};

}  // namespace game
