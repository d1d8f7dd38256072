#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// Once-only: acts when the player has stayed inside for m_Time seconds since the last entry.
class TriggerInTimeActivator : public hm::Component {
public:
    float m_Time = 10;  // seconds of scaled time inside
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    float timer = 0;  // scaled time of the player's last entry

    void OnTriggerEnter(hm::Collider& other) override;
    void OnTriggerStay(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerInTimeActivator>& type);
};

}  // namespace game
