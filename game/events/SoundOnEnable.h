#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Plays a sound at its own position when switched on, once the scene has run more than
// three seconds (a longer guard than the other on-enable behaviours).
class SoundOnEnable : public hm::Component {
public:
    std::shared_ptr<hm::AudioClip> m_Sound;

    static constexpr float kStartGuardSeconds = 3;

    void OnEnable() override;

    static void Reflect(hm::TypeBuilder<SoundOnEnable>& type);
};

}  // namespace game
