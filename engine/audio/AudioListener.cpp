/*
 * Keeps the AudioSystem's list of listeners in step with this component: enabling adds it,
 * disabling or destroying removes it, and a world without that service is left alone.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace hm {

HM_REGISTER_TYPE(AudioListener)

void AudioListener::Reflect(TypeBuilder<AudioListener>& type) {
    type.Describe("Where the scene is heard from; carried by the player's camera object.");
}

// Removal here keeps the system from holding a dangling pointer; repeating it after OnDisable does
// nothing.
AudioListener::~AudioListener() {
    if (auto* system = GetWorld().TryService<AudioSystem>()) system->RemoveListener(*this);
}

void AudioListener::OnEnable() {
    if (auto* system = GetWorld().TryService<AudioSystem>()) system->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (auto* system = GetWorld().TryService<AudioSystem>()) system->RemoveListener(*this);
}

}  // namespace hm
