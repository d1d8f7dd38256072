/*
 * Switches one object on and another off at the first guarded player entry, then retires by
 * deactivating its own object.
 */
#include "game/triggers/TriggerSimple.h"

#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerSimple)

void TriggerSimple::Reflect(hm::TypeBuilder<TriggerSimple>& type) {
    type.Describe(
        "Once-only: switches two objects when the player enters, then deactivates its own object.");
    type.Field("m_ActivateObject", &TriggerSimple::m_ActivateObject, "Activated on entry.");
    type.Field("m_DeActivateObject", &TriggerSimple::m_DeActivateObject, "Deactivated on entry.");
}

void TriggerSimple::OnTriggerEnter(hm::Collider& other) {
    if (!TriggerRules::GuardedPlayerEntry(*this, other)) return;
    // Activation comes first, so if both references name the same object it ends up inactive.
    // Either may be unset.
    if (auto* o = m_ActivateObject.Get()) o->SetActive(true);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(false);
    Owner().SetActive(false);
}

}  // namespace game
