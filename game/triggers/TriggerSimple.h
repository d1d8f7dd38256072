#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// Once-only: switches two objects when the player walks in, then switches itself off.
class TriggerSimple : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;

    void OnTriggerEnter(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerSimple>& type);
};

}  // namespace game
