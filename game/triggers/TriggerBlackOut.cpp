/*
 * Passes m_IsBlack to PlayerController::SetColor on a guarded player entry. It keeps no record of
 * past entries and stays active, so one volume set to true and another set to false can switch the
 * view back and forth.
 */
#include "game/triggers/TriggerBlackOut.h"

#include "game/player/PlayerController.h"
#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerBlackOut)

void TriggerBlackOut::Reflect(hm::TypeBuilder<TriggerBlackOut>& type) {
    type.Describe(
        "Fades the view to the dark colour state (or back) when the player enters; repeatable.");
    type.Field("m_IsBlack", &TriggerBlackOut::m_IsBlack,
               "True for the dark state, false for normal.");
}

void TriggerBlackOut::OnTriggerEnter(hm::Collider& other) {
    if (!TriggerRules::GuardedPlayerEntry(*this, other)) return;
    PlayerController::SetColor(m_IsBlack, true);
}

}  // namespace game
