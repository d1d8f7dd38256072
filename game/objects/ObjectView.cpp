/*
 * A click switches the optional objects, plays the hit sound, settles the one-time score and
 * starts a routine that walks through the texts with a wait after each. The renderer's material
 * records whether the score was paid, while m_IsActive is a separate read flag for callers. Start
 * must have found the renderer before a click can pay or change the material.
 */
#include "game/objects/ObjectView.h"

#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/objects/ObjectSwitch.h"

namespace game {
namespace {

// In dialog mode the next text follows this long after the dialog was closed, seconds.
constexpr double kDialogGap = 0.05;
// In hint mode a text follows the previous one after its duration and this, seconds.
constexpr double kHintGap = 0.5;

}  // namespace

HM_REGISTER_TYPE(ObjectView)

void ObjectView::Reflect(hm::TypeBuilder<ObjectView>& type) {
    type.Describe("A readable object: shows its texts in turn and pays once when first read.");
    type.Field("m_Text", &ObjectView::m_Text, "Language keys shown in order");
    type.Field("m_WorkOffline", &ObjectView::m_WorkOffline, "Material of a read object");
    type.Field("m_Duration", &ObjectView::m_Duration, "Seconds each hint stays");
    type.Field("m_HitSound", &ObjectView::m_HitSound, "Played at the object on each click");
    type.Field("m_ActivateObject", &ObjectView::m_ActivateObject, "Activated on each click");
    type.Field("m_DeActivateObject", &ObjectView::m_DeActivateObject, "Deactivated on each click");
    type.Field("m_IsDialog", &ObjectView::m_IsDialog, "Dialog texts instead of hints");
    type.Field("m_IsActive", &ObjectView::m_IsActive, "Not read yet");
    type.State("m_MeshRenderer", &ObjectView::m_MeshRenderer, "The object's own renderer");
    type.OperationFn(
        "Click", [](ObjectView& o) { o.Click(hm::RaycastHit{}); }, "Acts as a click of the player");
    type.OperationFn<bool>(
        "SetIsActive", [](ObjectView& o, bool v) { o.SetIsActive(v); },
        "Writes IsActive; false shows the read material");
}

void ObjectView::Start() {
    m_MeshRenderer = GetComponent<hm::MeshRenderer>();
}

// A sequence cut short by deactivation does not resume.
void ObjectView::OnEnable() {
    StopAllRoutines();
}

void ObjectView::Click(const hm::RaycastHit& /*hit*/) {
    SetActiveIfSet(m_ActivateObject, true);
    SetActiveIfSet(m_DeActivateObject, false);
    if (m_HitSound) GameManager::PlaySoundAtPosition(m_HitSound, 1, GetTransform().Position());
    hm::MeshRenderer* renderer = m_MeshRenderer.Get();
    // The material is the proof of a first read: once the renderer shows it, later clicks pay
    // nothing, and neither does a note restored through SetIsActive(false). Without a read
    // material or a renderer no score is paid. A first read at a score of 20 gives 25.
    if (m_WorkOffline && renderer && renderer->SharedMaterial() != m_WorkOffline) {
        renderer->SetSharedMaterial(m_WorkOffline);
        if (GameManager* gm = GameManager::Instance.Get()) gm->SetScore(gm->Score() + kReadScore);
    }
    // A click in the middle of a sequence starts again at the first text; without the stop two
    // routines would show their texts in turn.
    StopRoutine(showRoutine);
    showRoutine = StartRoutine(CShowDialogs());
    // Cleared on a click even if no read material is set and nothing was paid.
    m_IsActive = false;
}

void ObjectView::SetIsActive(bool value) {
    m_IsActive = value;
    hm::MeshRenderer* renderer = m_MeshRenderer.Get();
    // Writing true changes the flag alone and leaves the material as it is. Before Start has found
    // the renderer, writing false does the same.
    if (!value && renderer && m_WorkOffline) renderer->SetSharedMaterial(m_WorkOffline);
}

hm::Routine ObjectView::CShowDialogs() {
    // With the default duration of 4 s the hints follow each other every 4.5 s.
    double wait = m_Duration + kHintGap;
    // True only when the click had no sound of its own to play; it is passed on with each hint.
    const bool sound = !m_HitSound;
    // Index and size are read afresh after each wait, so the list may change while the routine is
    // suspended.
    for (size_t n = 0; n < m_Text.size(); ++n) {
        const std::string key = m_Text[n];
        if (!key.empty()) {
            if (m_IsDialog) {
                GameManager::ShowDialogText(key, true);
                // Set when the first dialog text is shown and kept from then on. An empty entry
                // before it still waits the hint time, one after it just 0.05 s.
                wait = kDialogGap;
            } else {
                GameManager::ShowHintText(key, m_Duration, sound, true);
            }
        }
        co_await hm::Wait::Seconds(wait);
    }
}

}  // namespace game
