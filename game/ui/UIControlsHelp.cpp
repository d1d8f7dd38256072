/*
 * Works out which device is in use and switches the help objects to match. OnEnable and Update
 * take the same path: NotePad looks for pad buttons, CurrentDevice decides, and Show applies the
 * result. The pad flag is static, so one press counts for all instances and lasts until ForgetPad.
 */
#include "game/ui/UIControlsHelp.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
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
    // A pad is tested first and so wins over keyboard mode.
    if (PlayerController::IsConnectedJoystic() || padSeen_) return Device::Gamepad;
    const GameManager* gm = GameManager::Instance.Get();
    return gm && gm->KeyboardControl() ? Device::Keyboard : Device::Touch;
}

void UIControlsHelp::NotePad(const hm::Input& input) {
    // The player notices a pad only in play; a pad that drives the paused menus counts too.
    for (const char* button :
         {"a", "b", "x", "y", "start", "dpup", "dpdown", "dpleft", "dpright"}) {
        if (input.GetPadButton(button)) padSeen_ = true;
    }
}

void UIControlsHelp::OnEnable() {
    // Makes the next Show apply its result even if the device is the same as at the last showing.
    known_ = false;
    if (const auto* input = GetWorld().TryService<hm::Input>()) NotePad(*input);
    Show(CurrentDevice());
}

void UIControlsHelp::Update() {
    // Noted before the device is worked out, so a press changes the list in the same frame.
    if (const auto* input = GetWorld().TryService<hm::Input>()) NotePad(*input);
    Show(CurrentDevice());
}

void UIControlsHelp::Show(Device device) {
    // Update calls this every frame; the objects are touched only when the device differs.
    if (known_ && device == shown_) return;
    known_ = true;
    shown_ = device;
    if (hm::SceneObject* o = m_Touch.Get()) o->SetActive(device == Device::Touch);
    if (hm::SceneObject* o = m_Keyboard.Get()) o->SetActive(device == Device::Keyboard);
    if (hm::SceneObject* o = m_Gamepad.Get()) o->SetActive(device == Device::Gamepad);
}

}  // namespace game
