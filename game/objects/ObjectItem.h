#pragma once
#include <memory>
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"
#include "game/ui/ItemData.h"

namespace game {

// An item lying in the world: a click puts it into the inventory, pays its score once
// and takes the object away.
class ObjectItem : public hm::Component, public IInteraction {
public:
    std::shared_ptr<ItemData> m_Item;  // required
    int m_Count = 1;                   // AddItem calls per pick-up; kept within 1..1000
    std::string m_GetItemText = "get_item";
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    hm::EventList EnterEvents;

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2; }
    InteractionType GetIconType() override { return InteractionType::Use; }

    const std::shared_ptr<ItemData>& GetItemData() const { return m_Item; }

    static void Reflect(hm::TypeBuilder<ObjectItem>& type);
};

}  // namespace game
