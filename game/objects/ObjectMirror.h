#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"
#include "game/core/TDirection.h"

namespace game {

// A mirror that turns 45 degrees per click (3 degrees per physics step) about one local
// axis and keeps m_ActiveObject active exactly while its local Euler y angle, rounded to
// the degree, equals m_TargetAngle.
class ObjectMirror : public hm::Component, public IInteraction {
public:
    static constexpr float kTurnPerClick = 45;  // degrees
    static constexpr float kTurnPerStep = 3;    // degrees per physics step

    hm::Ref<hm::SceneObject> m_ActiveObject;  // required
    std::shared_ptr<hm::AudioClip> m_ClickSound;
    float m_TargetAngle = 0;  // whole degrees, 0 to 359
    TDirection m_Direction = TDirection::Y;
    bool isBusy = false;
    float angle = 0;  // degrees turned in the current turn

    void Start() override;

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2; }
    InteractionType GetIconType() override { return InteractionType::Use; }

    // The local Euler y angle rounded to the degree (halves to even), 360 read as 0.
    int RoundedAngle() const;

    static void Reflect(hm::TypeBuilder<ObjectMirror>& type);

private:
    hm::Routine CRotation();
};

}  // namespace game
