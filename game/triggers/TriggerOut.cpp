/*
 * Ties one object's visibility to the player's absence: Start shows it, entry hides it and exit
 * shows it again. Both handlers apply the same player and enabled tests but no scene-start guard,
 * so they respond from the beginning of the scene.
 */
#include "game/triggers/TriggerOut.h"

#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerOut)

void TriggerOut::Reflect(hm::TypeBuilder<TriggerOut>& type) {
    type.Describe("Hides Target while the player is inside; shows it when the scene starts.");
    type.Field("Target", &TriggerOut::Target, "The object hidden while the player is inside.");
}

void TriggerOut::Start() {
    if (auto* t = Target.Get()) t->SetActive(true);
}

void TriggerOut::OnTriggerEnter(hm::Collider& other) {
    if (!TriggerRules::IsPlayer(other) || !IsActiveAndEnabled()) return;
    if (auto* t = Target.Get()) t->SetActive(false);
}

void TriggerOut::OnTriggerExit(hm::Collider& other) {
    if (!TriggerRules::IsPlayer(other) || !IsActiveAndEnabled()) return;
    if (auto* t = Target.Get()) t->SetActive(true);
}

}  // namespace game
