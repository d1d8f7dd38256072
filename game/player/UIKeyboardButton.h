#pragma once
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace hm {
class Button;
}

namespace game {

// In keyboard mode, the input button m_KeyName clicks the button on this object (the
// menu's Escape, the map's M).
class UIKeyboardButton : public hm::Component {
public:
    std::string m_KeyName;  // an input button; "" for none
    hm::Ref<hm::Button> button;

    // Runs the button's click handlers.
    void Click();

    void Start() override;
    void Update() override;

    static void Reflect(hm::TypeBuilder<UIKeyboardButton>& type);
};

}  // namespace game
