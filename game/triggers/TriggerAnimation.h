#pragma once
#include "engine/anim/Animation.h"
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// Plays an animation's default clip when the player walks in.
class TriggerAnimation : public hm::Component {
public:
    hm::Ref<hm::Animation> m_Animation;
    bool m_IsOnceActivator = true;

    void OnTriggerEnter(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerAnimation>& type);
};

}  // namespace game
