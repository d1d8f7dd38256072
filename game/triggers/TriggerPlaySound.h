#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// Once-only: plays a sound at the volume's place when the player (by tag) walks in.
class TriggerPlaySound : public hm::Component {
public:
    std::shared_ptr<hm::AudioClip> m_Sound;

    void OnTriggerEnter(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerPlaySound>& type);
};

}  // namespace game
