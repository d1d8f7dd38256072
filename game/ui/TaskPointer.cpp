/*
 * On becoming active, sets the marker's visibility from GameManager's state and may then hand the
 * description key to GameManager for display.
 */
#include "game/ui/TaskPointer.h"

#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"

namespace game {

HM_REGISTER_TYPE(TaskPointer)

void TaskPointer::Reflect(hm::TypeBuilder<TaskPointer>& type) {
    type.Describe(
        "A task: its description key and its marker; announced when its object becomes active.");
    type.Field("m_Target", &TaskPointer::m_Target, "The task's marker in the world.");
    type.Field("TaskDescription", &TaskPointer::TaskDescription,
               "Language key of the task's text.");
    type.Operation("SetVisible", &TaskPointer::SetVisible, "Shows or hides the marker.");
}

void TaskPointer::OnEnable() {
    // Without a GameManager the marker stays as the scene left it and no text is announced.
    if (!GameManager::Instance) return;
    // The marker shows exactly while the map's marker boost runs.
    SetVisible(!GameManager::IsAvailableMarks());
    // Tasks already active while the scene starts stay silent; at exactly 0.5 the text is still
    // held back.
    if (!TaskDescription.empty() && GlobalManager::TimeStartScene > 0.5f)
        GameManager::ShowTaskText(TaskDescription);
}

void TaskPointer::SetVisible(bool b) {
    if (auto* target = m_Target.Get()) target->SetActive(b);
}

}  // namespace game
