/*
 * Takes a number of units of an item from the inventory and answers with effects. Click makes its
 * checks before the first unit is removed, so a refusal leaves both the inventory and the linked
 * objects as they were. A success switches the linked objects, plays the gate if this is the
 * gate's trigger, invokes the events and gives hint and sound. Deactivating its own object is the
 * last step.
 */
#include "game/objects/ObjectRemoveItem.h"

#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/objects/ObjectSwitch.h"
#include "game/ui/InventorySystem.h"

namespace game {

HM_REGISTER_TYPE(ObjectRemoveItem)

void ObjectRemoveItem::Reflect(hm::TypeBuilder<ObjectRemoveItem>& type) {
    type.Describe("A place that takes units of an item from the inventory.");
    type.Field("m_Item", &ObjectRemoveItem::m_Item, "The item taken").Required();
    type.Field("m_NotHaveItemText", &ObjectRemoveItem::m_NotHaveItemText,
               "Language key of the hint when none is carried; empty shows none");
    type.Field("m_UsedItemText", &ObjectRemoveItem::m_UsedItemText,
               "Language key of the hint on success; empty shows none");
    type.Field("m_ActivateObject", &ObjectRemoveItem::m_ActivateObject, "Activated on success");
    type.Field("m_DeActivateObject", &ObjectRemoveItem::m_DeActivateObject,
               "Deactivated on success");
    type.Field("EnterEvents", &ObjectRemoveItem::EnterEvents, "Invoked on success");
    type.Field("m_Sound", &ObjectRemoveItem::m_Sound, "Played at the object on success");
    type.Field("m_NotHaveSound", &ObjectRemoveItem::m_NotHaveSound,
               "Played at the object on refusal");
    type.Field("m_Count", &ObjectRemoveItem::m_Count, "Units taken per click; 0 or less: inert");
    type.Field("m_DeactivateSelf", &ObjectRemoveItem::m_DeactivateSelf,
               "Deactivate its own object after success");
    type.Field("gateAnim", &ObjectRemoveItem::gateAnim,
               "Gate played by the object named Trigger_Activate_Gate");
    type.OperationFn(
        "Click", [](ObjectRemoveItem& o) { o.Click(hm::RaycastHit{}); },
        "Acts as a click of the player");
}

void ObjectRemoveItem::Click(const hm::RaycastHit& /*hit*/) {
    // An inert place gives no hint, sound or log entry, even when m_Item is missing.
    if (m_Count <= 0) return;
    if (!m_Item) {
        hm::Log::Error(Owner().Path() +
                       ": ObjectRemoveItem.m_Item is not set; the click does nothing");
        return;
    }
    // Handles only the case of no unit at all. With m_Count 3, carrying 0 gives m_NotHaveItemText
    // here, carrying 2 gives the counted message further down, and carrying 3 succeeds.
    if (!InventorySystem::HasItem(m_Item)) {
        if (!m_NotHaveItemText.empty()) {
            // The third argument is true only when m_NotHaveSound is unset, which is when PlayHere
            // below stays silent.
            GameManager::ShowHintText(m_NotHaveItemText, GameManager::kHintSeconds, !m_NotHaveSound,
                                      true);
        }
        PlayHere(m_NotHaveSound);
        return;
    }
    hm::Log::Info("ObjectRemoveItem.Click(" + m_Item->Name() + ");");
    // For a single unit the HasItem check above is enough, so nothing is counted.
    if (m_Count == 1) {
        InventorySystem::RemoveItem(m_Item);
    } else if (InventorySystem::CountItem(m_Item) < m_Count) {
        PlayHere(m_NotHaveSound);
        // The language key depends on the item: one named "Coin" needs an entry
        // "not_have_count_Coin". A text that went through ReplaceText is shown with false as the
        // last argument, a bare key with true.
        const std::string text = GameManager::ReplaceText("not_have_count_" + m_Item->Name(),
                                                          "%count%", std::to_string(m_Count));
        GameManager::ShowHintText(text, GameManager::kHintSeconds, !m_NotHaveSound, false);
        return;
    } else {
        // RemoveItem is called once per unit; the count above has shown that enough are carried.
        for (int n = 0; n < m_Count; ++n) InventorySystem::RemoveItem(m_Item);
    }
    SetActiveIfSet(m_ActivateObject, true);
    SetActiveIfSet(m_DeActivateObject, false);
    // The gate is tied to the exact object name, so renaming the object in the scene stops it from
    // playing.
    if (Owner().Name() == kGateObjectName) {
        if (hm::Animation* gate = gateAnim.Get()) {
            gate->Play(kGateClip);
        } else {
            // The units are already taken at this point, so a missing gate is only logged and the
            // remaining effects still run.
            hm::Log::Error(Owner().Path() +
                           ": ObjectRemoveItem.gateAnim is not set; no gate plays");
        }
    }
    EnterEvents.Invoke();
    if (!m_UsedItemText.empty())
        GameManager::ShowHintText(m_UsedItemText, GameManager::kHintSeconds, !m_Sound, true);
    PlayHere(m_Sound);
    // With m_DeactivateSelf off the place stays clickable and takes another m_Count units next
    // time.
    if (m_DeactivateSelf) Owner().SetActive(false);
}

// An unset clip is simply skipped, so Click can pass its optional sounds unchecked.
void ObjectRemoveItem::PlayHere(const std::shared_ptr<hm::AudioClip>& clip) {
    if (clip) GameManager::PlaySoundAtPosition(clip, 1, GetTransform().Position());
}

}  // namespace game
