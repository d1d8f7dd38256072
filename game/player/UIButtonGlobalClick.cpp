/*
 * Counts its own late updates and, on the third, clicks the button beside it if the start menu is
 * due, then clears that shared flag so that no later instance clicks again.
 */
#include "game/player/UIButtonGlobalClick.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/core/GlobalManager.h"

namespace game {

HM_REGISTER_TYPE(UIButtonGlobalClick)

void UIButtonGlobalClick::Reflect(hm::TypeBuilder<UIButtonGlobalClick>& type) {
    type.Describe("Clicks its button on the third frame while the start menu is due.");
    type.State("frameCounter", &UIButtonGlobalClick::frameCounter, "Frames counted, up to 10");
}

void UIButtonGlobalClick::LateUpdate() {
    // Counts 4 to 10 do nothing; stopping at 10 keeps the counter from growing.
    if (frameCounter >= 10) return;
    ++frameCounter;
    // The third frame: the save manager has loaded or started the game by then.
    if (frameCounter != 3 || !GlobalManager::StartMenu()) return;
    if (hm::Button* button = GetComponent<hm::Button>()) button->Click();
    GlobalManager::SetStartMenu(false);
    hm::Log::Info("UIButtonGlobalClick: the start menu opens");
}

}  // namespace game
