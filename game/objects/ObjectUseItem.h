#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"
#include "game/ui/ItemData.h"

namespace game {

// A place where a carried item is used: the click only tests that the player has it (the
// item stays in the inventory) and then fires its effects.
class ObjectUseItem : public hm::Component, public IInteraction {
public:
    std::shared_ptr<ItemData> m_Item;  // required
    std::string m_NotHaveItemText = "not_have_item";
    std::string m_UsedItemText = "use_item";
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    hm::EventList EnterEvents;
    std::shared_ptr<hm::AudioClip> m_Sound;  // at the object, on use
    bool m_DeactivateSelf = false;

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2; }
    InteractionType GetIconType() override { return InteractionType::Use; }

    static void Reflect(hm::TypeBuilder<ObjectUseItem>& type);
};

}  // namespace game
