/*
 * A click has to pass two tests, a configured item and its presence in the inventory, before any
 * effect happens. Then it switches the optional objects, plays the sound, invokes the events,
 * shows the hint and may switch its own object off. No used state is kept, so the place works
 * again on later clicks while it is active and the item is carried.
 */
#include "game/objects/ObjectUseItem.h"

#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/objects/ObjectSwitch.h"
#include "game/ui/InventorySystem.h"

namespace game {

HM_REGISTER_TYPE(ObjectUseItem)

void ObjectUseItem::Reflect(hm::TypeBuilder<ObjectUseItem>& type) {
    type.Describe("A place where a carried item is used without being consumed.");
    type.Field("m_Item", &ObjectUseItem::m_Item, "The item that must be carried").Required();
    type.Field("m_NotHaveItemText", &ObjectUseItem::m_NotHaveItemText,
               "Language key of the hint when the item is missing; empty shows none");
    type.Field("m_UsedItemText", &ObjectUseItem::m_UsedItemText,
               "Language key of the hint on use; empty shows none");
    type.Field("m_ActivateObject", &ObjectUseItem::m_ActivateObject, "Activated on use");
    type.Field("m_DeActivateObject", &ObjectUseItem::m_DeActivateObject, "Deactivated on use");
    type.Field("EnterEvents", &ObjectUseItem::EnterEvents, "Invoked on use");
    type.Field("m_Sound", &ObjectUseItem::m_Sound, "Played at the object on use");
    type.Field("m_DeactivateSelf", &ObjectUseItem::m_DeactivateSelf,
               "Deactivate its own object after use");
    type.OperationFn(
        "Click", [](ObjectUseItem& o) { o.Click(hm::RaycastHit{}); },
        "Acts as a click of the player");
}

void ObjectUseItem::Click(const hm::RaycastHit& /*hit*/) {
    // A forgotten item is reported with the object's path, and the inventory is never asked about
    // a null item.
    if (!m_Item) {
        hm::Log::Error(Owner().Path() +
                       ": ObjectUseItem.m_Item is not set; the click does nothing");
        return;
    }
    if (!InventorySystem::HasItem(m_Item)) {
        if (!m_NotHaveItemText.empty())
            GameManager::ShowHintText(m_NotHaveItemText, GameManager::kHintSeconds, true, true);
        return;
    }
    hm::Log::Info("ObjectUseItem.Click(" + m_Item->Name() + ");");
    SetActiveIfSet(m_ActivateObject, true);
    // Runs after the activation, so if both fields name the same object it ends up inactive.
    SetActiveIfSet(m_DeActivateObject, false);
    if (m_Sound) GameManager::PlaySoundAtPosition(m_Sound, 1, GetTransform().Position());
    // The listeners run after the objects were switched, so they find the new state and can still
    // change it.
    EnterEvents.Invoke();
    if (!m_UsedItemText.empty())
        GameManager::ShowHintText(m_UsedItemText, GameManager::kHintSeconds, true, true);
    // Last, so that the sound position, the events and the hint are all dealt with while the
    // object is active.
    if (m_DeactivateSelf) Owner().SetActive(false);
}

}  // namespace game
