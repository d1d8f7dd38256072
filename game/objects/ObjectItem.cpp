/*
 * Moves an item from the world into the inventory when clicked. Click adds the units first, then
 * switches the linked objects and invokes the events, and takes its own object out of the scene
 * before it gives the hint, the sound and the score. Without an item it only logs an error.
 */
#include "game/objects/ObjectItem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/objects/ObjectSwitch.h"
#include "game/player/PlayerController.h"
#include "game/ui/InventorySystem.h"

namespace game {

HM_REGISTER_TYPE(ObjectItem)

void ObjectItem::Reflect(hm::TypeBuilder<ObjectItem>& type) {
    type.Describe("An item in the world; a click puts it into the inventory.");
    type.Field("m_Item", &ObjectItem::m_Item, "The item given").Required();
    type.Field("m_Count", &ObjectItem::m_Count, "How many times the item is added, 1 to 1000");
    type.Field("m_GetItemText", &ObjectItem::m_GetItemText,
               "Language key of the pick-up hint; empty shows none");
    type.Field("m_ActivateObject", &ObjectItem::m_ActivateObject, "Activated on pick-up");
    type.Field("m_DeActivateObject", &ObjectItem::m_DeActivateObject, "Deactivated on pick-up");
    type.Field("EnterEvents", &ObjectItem::EnterEvents, "Invoked on pick-up");
    type.OperationFn(
        "Click", [](ObjectItem& o) { o.Click(hm::RaycastHit{}); }, "Acts as a click of the player");
}

void ObjectItem::Click(const hm::RaycastHit& /*hit*/) {
    if (!m_Item) {
        hm::Log::Error(Owner().Path() + ": ObjectItem.m_Item is not set; the click does nothing");
        return;
    }
    hm::Log::Info("ObjectItem.Click(" + m_Item->Name() + ");");
    // The limit is written back to the field: 0 or a negative count becomes 1, and 5000 becomes
    // 1000.
    m_Count = std::clamp(m_Count, 1, 1000);
    for (int n = 0; n < m_Count; ++n) InventorySystem::AddItem(m_Item);
    SetActiveIfSet(m_ActivateObject, true);
    SetActiveIfSet(m_DeActivateObject, false);
    EnterEvents.Invoke();
    // Deactivating the object does not end this call; the hint, sound and score below still
    // follow.
    Owner().SetActive(false);
    if (!m_GetItemText.empty())
        GameManager::ShowHintText(m_GetItemText, GameManager::kHintSeconds, true, true);
    PlayerController::PlayGetItemSound();
    // Paid per pick-up, not per unit: three units of an item worth 50 add 50. The score is read
    // only now, so a change made by EnterEvents is kept.
    if (GameManager* gm = GameManager::Instance.Get()) gm->SetScore(gm->Score() + m_Item->Score());
}

}  // namespace game
