/*
 * Switches the start menu between its two sets of entries according to one query for a saved game,
 * and passes the Continue press on to SaveManager. Refresh has to be called again when that answer
 * may have changed.
 */
#include "game/ui/MenuContinue.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "game/save/SaveManager.h"

namespace game {

HM_REGISTER_TYPE(MenuContinue)

void MenuContinue::Reflect(hm::TypeBuilder<MenuContinue>& type) {
    type.Describe("The start menu's Continue and New game, by whether a saved game is stored.");
    type.Field("m_Continue", &MenuContinue::m_Continue, "The Continue entry");
    type.Field("m_NewResume", &MenuContinue::m_NewResume, "New game that starts at once");
    type.Field("m_NewGame", &MenuContinue::m_NewGame, "New game that asks first");
    type.Operation("Refresh", &MenuContinue::Refresh, "Shows the entries for the saved game");
    type.Operation("EventContinue", &MenuContinue::EventContinue, "Loads the saved game");
}

void MenuContinue::Refresh() {
    // Asked once and reused, so the entries cannot disagree: exactly one of the two New game
    // entries is switched on.
    const bool saved = SaveManager::HasSavedGame();
    hm::SceneObject* entry = m_Continue.Get();
    if (entry) entry->SetActive(saved);
    if (hm::SceneObject* o = m_NewResume.Get()) o->SetActive(!saved);
    if (hm::SceneObject* o = m_NewGame.Get()) o->SetActive(saved);
    // Focus moves only after Continue has been shown, and is left alone when nothing is saved.
    auto* events = GetWorld().TryService<hm::EventSystem>();
    if (saved && entry && events) events->SetSelected(entry);
}

void MenuContinue::EventContinue() {
    hm::Log::Info("MenuContinue.EventContinue();");
    SaveManager::ContinueGame();
}

}  // namespace game
