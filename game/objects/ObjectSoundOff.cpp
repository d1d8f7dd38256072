/*
 * A click asks the audio source whether it is playing and flips that state, so no on/off flag is
 * kept here. Start has to find the source first; without one a click is logged and changes
 * nothing.
 */
#include "game/objects/ObjectSoundOff.h"

#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"

namespace game {

HM_REGISTER_TYPE(ObjectSoundOff)

void ObjectSoundOff::Reflect(hm::TypeBuilder<ObjectSoundOff>& type) {
    type.Describe("Toggles its own audio source between playing and stopped.");
    type.State("as_Audio", &ObjectSoundOff::as_Audio, "The audio source on its own object");
    type.OperationFn(
        "Click", [](ObjectSoundOff& o) { o.Click(hm::RaycastHit{}); },
        "Stops or starts the source");
}

void ObjectSoundOff::Start() {
    as_Audio = GetComponent<hm::AudioSource>();
    if (!as_Audio) {
        hm::Log::Error(Owner().Path() + ": ObjectSoundOff needs an AudioSource on its object");
    }
}

void ObjectSoundOff::Click(const hm::RaycastHit& /*hit*/) {
    hm::Log::Info("ObjectSoundOff.Click();");
    hm::AudioSource* source = as_Audio.Get();
    if (!source) return;
    // The source's own state decides, so a start or stop made elsewhere is taken into account by
    // the next click.
    if (source->IsPlaying()) {
        source->Stop();
    } else {
        source->Play();
    }
}

}  // namespace game
