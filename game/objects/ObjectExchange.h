#pragma once
#include <memory>
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"
#include "game/ui/ItemData.h"

namespace game {

// A trader: for m_Price score points it turns every carried unit of one item into
// another item.
class ObjectExchange : public hm::Component, public IInteraction {
public:
    std::shared_ptr<ItemData> m_From;  // given away
    std::shared_ptr<ItemData> m_To;    // received in its place
    int m_Price = 10;                  // score points per exchange, not per unit
    InteractionType m_Icon = InteractionType::Use;
    // Language keys; their texts hold "%count%".
    std::string m_MessageNoCash = "doll_no_cash";
    std::string m_MessageAddItems = "doll_add_items";

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2; }
    InteractionType GetIconType() override { return m_Icon; }

    static void Reflect(hm::TypeBuilder<ObjectExchange>& type);
};

}  // namespace game
