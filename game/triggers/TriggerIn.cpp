/*
 * Ties the active state of Target to the player's presence: hidden at the start, shown on entry,
 * hidden on exit.
 */
#include "game/triggers/TriggerIn.h"

#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerIn)

void TriggerIn::Reflect(hm::TypeBuilder<TriggerIn>& type) {
    type.Describe("Shows Target while the player is inside; hides it when the scene starts.");
    type.Field("Target", &TriggerIn::Target, "The object shown while the player is inside.");
}

void TriggerIn::Start() {
    // Whatever state Target was loaded with, it starts hidden; a missing Target is skipped here
    // and in both handlers.
    if (auto* t = Target.Get()) t->SetActive(false);
}

void TriggerIn::OnTriggerEnter(hm::Collider& other) {
    if (!TriggerRules::IsPlayer(other) || !IsActiveAndEnabled()) return;
    if (auto* t = Target.Get()) t->SetActive(true);
}

void TriggerIn::OnTriggerExit(hm::Collider& other) {
    if (!TriggerRules::IsPlayer(other) || !IsActiveAndEnabled()) return;
    if (auto* t = Target.Get()) t->SetActive(false);
}

}  // namespace game
