#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// Moves the player to its target's place and facing when the player walks in.
class TriggerTeleport : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_Target;  // where the player goes; none: the volume does nothing
    bool m_IsOnce = true;

    void OnTriggerEnter(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerTeleport>& type);
};

}  // namespace game
