#include "game/triggers/TriggerDialog.h"

#include "game/core/GameManager.h"
#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerDialog)

void TriggerDialog::Reflect(hm::TypeBuilder<TriggerDialog>& type) {
    type.Describe(
        "Shows its dialog lines one after another when the player enters, each until it is "
        "dismissed.");
    type.Field("m_Text", &TriggerDialog::m_Text,
               "Language keys of the lines, in order; empty entries are skipped.");
    type.Field("m_SelfDisable", &TriggerDialog::m_SelfDisable,
               "Deactivate the volume's own object after the last line.");
    type.State("isRun", &TriggerDialog::isRun, "Started since last enabled.");
}

void TriggerDialog::OnEnable() {
    isRun = false;
    StopAllRoutines();
}

void TriggerDialog::OnTriggerEnter(hm::Collider& other) {
    if (isRun || !TriggerRules::GuardedPlayerEntry(*this, other)) return;
    coroutine = StartRoutine(CShowDialogs());
    isRun = true;
}

hm::Routine TriggerDialog::CShowDialogs() {
    for (size_t i = 0; i < m_Text.size(); ++i) {
        if (!m_Text[i].empty()) GameManager::ShowDialogText(m_Text[i], true);
        // The line paused the game: the gap in scaled time ends only once it has been
        // dismissed. It is measured on the frame's clock: started in a physics step (the
        // entry), it would count from the step's clock, which may lag the frame's by more
        // than the gap and so end at once, under the line.
        co_await hm::Wait::EndOfFrame();
        co_await hm::Wait::Seconds(kLineGapSeconds);
    }
    if (m_SelfDisable) Owner().SetActive(false);
}

}  // namespace game
