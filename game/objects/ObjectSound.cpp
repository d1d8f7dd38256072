/*
 * Both triggers, a click and a late enough enable, end in Run, which plays the clip at the
 * object's position and then hands the text key to GameManager as a hint or a dialog. Sound and
 * text are independent, so either may be left unset. The click path alone can switch the object
 * off afterwards.
 */
#include "game/objects/ObjectSound.h"

#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"

namespace game {

HM_REGISTER_TYPE(ObjectSound)

void ObjectSound::Reflect(hm::TypeBuilder<ObjectSound>& type) {
    type.Describe("Plays a sound at its position and shows a text.");
    type.Field("m_Sound", &ObjectSound::m_Sound, "Played at the object");
    type.Field("m_Text", &ObjectSound::m_Text, "Language key of the text; empty shows none");
    type.Field("m_Volume", &ObjectSound::m_Volume, "Volume of the sound, 0 to 1");
    type.Field("m_PlayOnEnable", &ObjectSound::m_PlayOnEnable,
               "Also run when enabled more than 3 s into the scene");
    type.Field("m_DeactivateSelf", &ObjectSound::m_DeactivateSelf,
               "Deactivate its own object after a click");
    type.Field("m_IsDialog", &ObjectSound::m_IsDialog, "A dialog text instead of a hint");
    type.OperationFn(
        "Click", [](ObjectSound& o) { o.Click(hm::RaycastHit{}); },
        "Acts as a click of the player");
    type.Operation("Run", &ObjectSound::Run, "Plays the sound and shows the text");
}

void ObjectSound::OnEnable() {
    // The comparison is strict: an enable at exactly 3 s is still silent, one at 3.1 s runs.
    if (m_PlayOnEnable && GlobalManager::TimeStartScene > kQuietSceneSeconds) Run();
}

void ObjectSound::Run() {
    if (m_Sound) GameManager::PlaySoundAtPosition(m_Sound, m_Volume, GetTransform().Position());
    if (m_Text.empty()) return;
    if (m_IsDialog) {
        GameManager::ShowDialogText(m_Text, true);
    } else {
        GameManager::ShowHintText(m_Text, GameManager::kHintSeconds, true, true);
    }
}

void ObjectSound::Click(const hm::RaycastHit& /*hit*/) {
    hm::Log::Info("ObjectSound.Click();");
    Run();
    // Comes after Run, so the position is read and the sound and text are requested while the
    // object is still active.
    if (m_DeactivateSelf) Owner().SetActive(false);
}

}  // namespace game
