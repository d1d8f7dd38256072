#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace hm {
class Input;
}

namespace game {

// The help screen's list of controls for the device being played with: touch, keyboard
// and mouse, or a gamepad (keyboard mode with a pad found). Shows exactly one of its three
// objects each time it is shown, and again when the device changes while it is up.
class UIControlsHelp : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_Touch, m_Keyboard, m_Gamepad;

    enum class Device { Touch, Keyboard, Gamepad };
    // The device the game is being played with now: the gamepad once one was found (by
    // the player, or pressed in a menu), else keyboard and mouse in keyboard mode, else
    // touch.
    static Device CurrentDevice();
    // Forgets a pad pressed in a menu (a new run of the program, for tests).
    static void ForgetPad() { padSeen_ = false; }

    void OnEnable() override;
    void Update() override;

    static void Reflect(hm::TypeBuilder<UIControlsHelp>& type);

private:
    static void NotePad(const hm::Input& input);
    void Show(Device device);
    static inline bool padSeen_ = false;
    Device shown_ = Device::Touch;
    bool known_ = false;
};

}  // namespace game
