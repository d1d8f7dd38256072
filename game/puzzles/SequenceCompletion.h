#pragma once
#include <string>

#include "engine/events/EventList.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace game {

// What the piano and the counter do on completion, in this order: switch their two optional
// objects, show the dialog text (a language key; "" shows nothing), invoke the event list
// and deactivate their own object.
void CompleteSequence(const hm::Ref<hm::SceneObject>& activate,
                      const hm::Ref<hm::SceneObject>& deactivate, const std::string& text,
                      hm::EventList& events, hm::SceneObject& self);

}  // namespace game
