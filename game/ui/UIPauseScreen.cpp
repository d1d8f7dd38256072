/*
 * Ties the pause to the object's active state. Open and Close merely switch the object; OnEnable
 * pauses and hides the listed HUD objects, and OnDisable brings them back and ends the pause.
 * Switching the object directly therefore has the same effect, but skips the check in Open.
 */
#include "game/ui/UIPauseScreen.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameManager.h"

namespace game {

HM_REGISTER_TYPE(UIPauseScreen)

void UIPauseScreen::Reflect(hm::TypeBuilder<UIPauseScreen>& type) {
    type.Describe("A full-screen view that pauses the game while it is shown.");
    type.Field("m_HideWhileShown", &UIPauseScreen::m_HideWhileShown,
               "HUD objects hidden while the screen is up (the buttons that open screens)");
    type.Field("m_Focus", &UIPauseScreen::m_Focus,
               "Takes the focus when the screen opens in keyboard and gamepad play");
    type.Operation("Open", &UIPauseScreen::Open, "Opens the screen unless the game is paused");
    type.Operation("Close", &UIPauseScreen::Close, "Closes the screen");
}

void UIPauseScreen::OnEnable() {
    GameManager::Pause();
    hidden_.clear();
    for (const auto& ref : m_HideWhileShown) {
        hm::SceneObject* o = ref.Get();
        // An object that is already off is not noted in hidden_, so closing the screen does not
        // switch it on.
        if (!o || !o->ActiveSelf()) continue;
        o->SetActive(false);
        hidden_.push_back(ref);
    }
    const GameManager* gm = GameManager::Instance.Get();
    auto* events = GetWorld().TryService<hm::EventSystem>();
    // In touch play the current selection is left alone.
    if (hm::Selectable* focus = m_Focus.Get(); focus && events && gm && gm->KeyboardControl()) {
        events->SetSelected(&focus->Owner());
    }
}

void UIPauseScreen::OnDisable() {
    // Taken down with the scene: nothing to give back.
    if (Owner().IsBeingDestroyed()) return;
    for (const auto& ref : hidden_) {
        if (hm::SceneObject* o = ref.Get()) o->SetActive(true);
    }
    // Emptied so that a later disabling cannot switch on objects from an earlier showing.
    hidden_.clear();
    GameManager::UnPause();
}

void UIPauseScreen::Open() {
    // A time scale of 0 is what counts as paused here, whoever set it.
    if (Owner().ActiveSelf() || GetWorld().GetTime().TimeScale() == 0) return;
    Owner().SetActive(true);
}

void UIPauseScreen::Close() {
    Owner().SetActive(false);
}

}  // namespace game
