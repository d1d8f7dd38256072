#include "game/player/UIKeyboardButton.h"

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameManager.h"

namespace game {

HM_REGISTER_TYPE(UIKeyboardButton)

void UIKeyboardButton::Reflect(hm::TypeBuilder<UIKeyboardButton>& type) {
    type.Describe("Lets an input button click the button on this object in keyboard mode.");
    type.Field("m_KeyName", &UIKeyboardButton::m_KeyName, "Input button name");
    type.State("button", &UIKeyboardButton::button);
    type.Operation("Click", &UIKeyboardButton::Click, "Runs the button's click handlers");
}

void UIKeyboardButton::Start() {
    button = GetComponent<hm::Button>();
}

void UIKeyboardButton::Click() {
    if (hm::Button* b = GetComponent<hm::Button>()) b->Click();
}

void UIKeyboardButton::Update() {
    GameManager* gm = GameManager::Instance.Get();
    if (m_KeyName.empty() || !gm || !gm->KeyboardControl()) return;
    const auto* input = GetWorld().TryService<hm::Input>();
    hm::Button* b = button.Get();
    if (!input || !b || !input->GetButtonDown(m_KeyName)) return;
    // A menu screen that went back on this press has used it (Escape would otherwise
    // close the pause menu and open it again in one frame).
    const auto* events = GetWorld().TryService<hm::EventSystem>();
    if (events && events->BackTakenThisFrame()) return;
    b->Click();
}

}  // namespace game
