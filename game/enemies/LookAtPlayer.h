#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Turns m_TargetObject to face m_PlayerObject, instantly each physics step, while the
// player is inside this object's trigger volume.
class LookAtPlayer : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_TargetObject;  // what turns
    hm::Ref<hm::SceneObject> m_PlayerObject;  // what it looks at: the player
    bool InTrigger = false;

    void OnTriggerEnter(hm::Collider& other) override;
    void OnTriggerExit(hm::Collider& other) override;
    void FixedUpdate() override;

    static void Reflect(hm::TypeBuilder<LookAtPlayer>& type);
};

}  // namespace game
