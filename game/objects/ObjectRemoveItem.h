#pragma once
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"
#include "game/ui/ItemData.h"

namespace game {

// A place that takes m_Count units of an item from the inventory and then fires its
// effects; with too few units it refuses with a counted message and takes nothing.
class ObjectRemoveItem : public hm::Component, public IInteraction {
public:
    // The object of this name plays "Gate_Animation" of gateAnim on success.
    static constexpr const char* kGateObjectName = "Trigger_Activate_Gate";
    static constexpr const char* kGateClip = "Gate_Animation";

    std::shared_ptr<ItemData> m_Item;  // required
    std::string m_NotHaveItemText = "not_have_item";
    std::string m_UsedItemText = "remove_item";
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    hm::EventList EnterEvents;
    std::shared_ptr<hm::AudioClip> m_Sound;         // at the object, on success
    std::shared_ptr<hm::AudioClip> m_NotHaveSound;  // at the object, on refusal
    int m_Count = 1;  // units per click; 0 or less makes the object inert
    bool m_DeactivateSelf = true;
    hm::Ref<hm::Animation> gateAnim;

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2; }
    InteractionType GetIconType() override { return InteractionType::Use; }

    static void Reflect(hm::TypeBuilder<ObjectRemoveItem>& type);

private:
    void PlayHere(const std::shared_ptr<hm::AudioClip>& clip);
};

}  // namespace game
