#pragma once
#include <vector>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Selectable.h"

namespace game {

// A full-screen view over the game (the inventory, the map): the game is paused while its
// object is shown, and the HUD's buttons that open screens are hidden meanwhile, so that
// their keys do not open a second screen or the menu over this one.
class UIPauseScreen : public hm::Component {
public:
    std::vector<hm::Ref<hm::SceneObject>> m_HideWhileShown;
    // Takes the focus when the screen opens in keyboard and gamepad play; optional.
    hm::Ref<hm::Selectable> m_Focus;

    void OnEnable() override;
    void OnDisable() override;
    // Opens the screen (the HUD's buttons and keys), unless the game is paused already: a
    // screen never opens over the menu, a dialog line or another screen.
    void Open();
    // Closes the screen (its Back button and keys).
    void Close();

    static void Reflect(hm::TypeBuilder<UIPauseScreen>& type);

private:
    // What this showing hid: only those come back (an announcement that ended meanwhile
    // stays gone).
    std::vector<hm::Ref<hm::SceneObject>> hidden_;
};

}  // namespace game
