#include "game/ui/UIControlsHelp.h"

#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"

namespace game {

HM_REGISTER_TYPE(UIControlsHelp)

void UIControlsHelp::Reflect(hm::TypeBuilder<UIControlsHelp>& type) {
    type.Describe("Shows the controls of the device being played with: touch, keyboard or pad.");
    type.Field("m_Touch", &UIControlsHelp::m_Touch, "The touch controls");
    type.Field("m_Keyboard", &UIControlsHelp::m_Keyboard, "The keyboard and mouse controls");
    type.Field("m_Gamepad", &UIControlsHelp::m_Gamepad, "The gamepad controls");
}

UIControlsHelp::Device UIControlsHelp::CurrentDevice() {
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm || !gm->KeyboardControl()) return Device::Touch;
    return PlayerController::IsConnectedJoystic() ? Device::Gamepad : Device::Keyboard;
}

void UIControlsHelp::OnEnable() {
    known_ = false;
    Show(CurrentDevice());
}

void UIControlsHelp::Update() {
    Show(CurrentDevice());
}

void UIControlsHelp::Show(Device device) {
    if (known_ && device == shown_) return;
    known_ = true;
    shown_ = device;
    if (hm::SceneObject* o = m_Touch.Get()) o->SetActive(device == Device::Touch);
    if (hm::SceneObject* o = m_Keyboard.Get()) o->SetActive(device == Device::Keyboard);
    if (hm::SceneObject* o = m_Gamepad.Get()) o->SetActive(device == Device::Gamepad);
}

}  // namespace game
