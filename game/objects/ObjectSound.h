#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"

namespace game {

// Plays a sound at its position and shows a hint or dialog text when clicked and,
// optionally, when enabled more than 3 s into the scene.
class ObjectSound : public hm::Component, public IInteraction {
public:
    // Objects enabled this early in a scene stay silent (the load's own switching).
    static constexpr float kQuietSceneSeconds = 3;

    std::shared_ptr<hm::AudioClip> m_Sound;
    std::string m_Text;  // language key; "" shows nothing
    float m_Volume = 1;
    bool m_PlayOnEnable = false;
    bool m_DeactivateSelf = false;  // after a click
    bool m_IsDialog = false;        // a dialog text instead of a hint

    void OnEnable() override;

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2; }
    InteractionType GetIconType() override { return InteractionType::Use; }

    // Plays the sound and shows the text.
    void Run();

    static void Reflect(hm::TypeBuilder<ObjectSound>& type);
};

}  // namespace game
