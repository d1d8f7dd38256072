#pragma once
#include <vector>

#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "game/objects/ObjectMovable.h"

namespace game {

// Completes once every listed movable object has been brought into the volume: switches
// objects, invokes its events and retires. Every movable object that comes in stops
// working (listed or not); one that leaves again still counts.
class TriggerObjectPush : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    hm::EventList EnterEvents;
    std::vector<hm::Ref<ObjectMovable>> m_Objects;  // all must be brought in
    std::vector<bool> putIt;  // one per entry of m_Objects: it has entered; never cleared

    void Start() override;
    void OnTriggerEnter(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerObjectPush>& type);

private:
    void Complete();
};

}  // namespace game
