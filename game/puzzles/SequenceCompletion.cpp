/*
 * A shared ending for sequence puzzles that works only on what the caller passes in.
 */
#include "game/puzzles/SequenceCompletion.h"

#include "game/core/GameManager.h"
#include "game/objects/ObjectSwitch.h"

namespace game {

void CompleteSequence(const hm::Ref<hm::SceneObject>& activate,
                      const hm::Ref<hm::SceneObject>& deactivate, const std::string& text,
                      hm::EventList& events, hm::SceneObject& self) {
    SetActiveIfSet(activate, true);
    SetActiveIfSet(deactivate, false);
    if (!text.empty()) GameManager::ShowDialogText(text, true);
    events.Invoke();
    // Comes last, so the object is still active when the event list is invoked.
    self.SetActive(false);
}

}  // namespace game
