/*
 * Turns animation clip events into game actions: hints, dialog lines and sounds go through
 * GameManager, while switching acts directly on the object passed in. It keeps no state of its
 * own, so the operations do not depend on one another's order.
 */
#include "game/events/AnimationEvents.h"

#include "game/core/GameManager.h"

namespace game {

HM_REGISTER_TYPE(AnimationEvents)

void AnimationEvents::Reflect(hm::TypeBuilder<AnimationEvents>& type) {
    type.Describe("Operations for animation clip events: hints, dialog lines, sounds, switching.");
    type.Operation("ShowHintText", &AnimationEvents::ShowHintText,
                   "Language key of a hint shown 4 s without sound");
    type.Operation("ShowDialogText", &AnimationEvents::ShowDialogText,
                   "Language key of a dialog line; pauses the game");
    type.Operation("PlaySound", &AnimationEvents::PlaySound, "Clip played at this object");
    type.Operation("ActivateObject", &AnimationEvents::ActivateObject, "Object switched on");
    type.Operation("DeactivateObject", &AnimationEvents::DeactivateObject, "Object switched off");
}

// The false keeps the hint silent; Trap passes true there for its missing-item hint.
void AnimationEvents::ShowHintText(const std::string& key) {
    GameManager::ShowHintText(key, GameManager::kHintSeconds, false, true);
}

void AnimationEvents::ShowDialogText(const std::string& key) {
    GameManager::ShowDialogText(key, true);
}

// The position is read when the event fires, at full volume 1. The clip arrives by value and is
// moved on.
void AnimationEvents::PlaySound(std::shared_ptr<hm::AudioClip> clip) {
    GameManager::PlaySoundAtPosition(std::move(clip), 1, GetTransform().Position());
}

// An event with no object set does nothing.
void AnimationEvents::ActivateObject(hm::Ref<hm::SceneObject> o) {
    if (hm::SceneObject* object = o.Get()) object->SetActive(true);
}

void AnimationEvents::DeactivateObject(hm::Ref<hm::SceneObject> o) {
    if (hm::SceneObject* object = o.Get()) object->SetActive(false);
}

}  // namespace game
