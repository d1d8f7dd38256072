#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"

namespace game {

// A radio or music box: each click stops its own audio source or starts it again.
class ObjectSoundOff : public hm::Component, public IInteraction {
public:
    hm::Ref<hm::AudioSource> as_Audio;  // on its own object, found before the first frame

    void Start() override;

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2; }
    InteractionType GetIconType() override { return InteractionType::Use; }

    static void Reflect(hm::TypeBuilder<ObjectSoundOff>& type);
};

}  // namespace game
