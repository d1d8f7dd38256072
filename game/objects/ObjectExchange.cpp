/*
 * Trades carried units of one item for another and charges the player's score. Click compares the
 * score held by GameManager with m_Price and either refuses or lets InventorySystem::Exchange do
 * the swap. Both branches fill the same message and number, so one hint call at the end serves
 * refusal and success.
 */
#include "game/objects/ObjectExchange.h"

#include "engine/physics/RaycastHit.h"
#include "game/core/GameManager.h"
#include "game/ui/InventorySystem.h"

namespace game {

HM_REGISTER_TYPE(ObjectExchange)

void ObjectExchange::Reflect(hm::TypeBuilder<ObjectExchange>& type) {
    type.Describe("A trader that turns every unit of one item into another for score points.");
    type.Field("m_From", &ObjectExchange::m_From, "The item given away").Required();
    type.Field("m_To", &ObjectExchange::m_To, "The item received in its place").Required();
    type.Field("m_Price", &ObjectExchange::m_Price, "Score points per exchange");
    type.Field("m_Icon", &ObjectExchange::m_Icon, "Icon shown while aimed at");
    type.Field("m_MessageNoCash", &ObjectExchange::m_MessageNoCash,
               "Language key when the score is below the price; \"%count%\" is the price");
    type.Field("m_MessageAddItems", &ObjectExchange::m_MessageAddItems,
               "Language key after an exchange; \"%count%\" is the units exchanged");
    // An empty RaycastHit is enough here, because Click ignores its argument.
    type.OperationFn(
        "Click", [](ObjectExchange& o) { o.Click(hm::RaycastHit{}); },
        "Acts as a click of the player");
}

void ObjectExchange::Click(const hm::RaycastHit& /*hit*/) {
    GameManager* gm = GameManager::Instance.Get();
    // Without a GameManager the score counts as 0, so a positive price is refused.
    const int score = gm ? gm->Score() : 0;
    std::string message;
    int number = 0;
    if (score < m_Price) {
        message = m_MessageNoCash;
        number = m_Price;
    } else {
        number = InventorySystem::Exchange(m_From, m_To);
        // One charge per click, however many units change: with a score of 25 and a price of 10,
        // five units leave 15. An exchange of 0 units costs nothing.
        if (number >= 1 && gm) gm->SetScore(gm->Score() - m_Price);
        message = m_MessageAddItems;
    }
    GameManager::ShowHintText(GameManager::ReplaceText(message, "%count%", std::to_string(number)),
                              GameManager::kHintSeconds, true, false);
}

}  // namespace game
