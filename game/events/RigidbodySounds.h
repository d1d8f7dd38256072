#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

namespace game {

// Makes a physical object clatter when it hits something: a hit sound other than the one
// played last, louder the harder the hit.
class RigidbodySounds : public hm::Component {
public:
    std::vector<std::shared_ptr<hm::AudioClip>> m_HitSounds;  // at least two
    std::shared_ptr<hm::AudioClip> clip;                      // the one chosen last

    static constexpr float MINIMUM_VELOCITY = 0.5f;  // m/s; softer hits are silent
    // The volume is the hit's speed, clamped to this range, times a tenth.
    static constexpr float kLoudestVelocity = 10;

    void OnCollisionEnter(const hm::Collision& collision) override;
    // Picks the next hit sound; the one played last always sits in slot 0, so it can't come
    // again next time.
    void SetRandomClip();

    static void Reflect(hm::TypeBuilder<RigidbodySounds>& type);
};

}  // namespace game
