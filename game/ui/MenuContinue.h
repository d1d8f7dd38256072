#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

// The start menu's entries that depend on a saved game (SaveManager). With a saved game
// that fits the level: "Continue" is shown and focused, and "New game" asks first (the
// pause menu's asking entry), since starting over loses the save. Without one, Continue is
// hidden and "New game" starts at once.
class MenuContinue : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_Continue;   // loads the saved game
    hm::Ref<hm::SceneObject> m_NewResume;  // New game that starts at once
    hm::Ref<hm::SceneObject> m_NewGame;    // New game that asks first

    // Shows the entries for whether there is a saved game; the start menu calls it.
    void Refresh();
    // Loads the saved game (SaveManager::ContinueGame).
    void EventContinue();

    static void Reflect(hm::TypeBuilder<MenuContinue>& type);
};

}  // namespace game
