/*
 * Writes the version reported by DeviceServices into the Text on the same object when it is
 * enabled; without a Text it does nothing.
 */
#include "game/ui/UIVersion.h"

#include "engine/platform/DeviceServices.h"
#include "engine/ui/Text.h"

namespace game {

HM_REGISTER_TYPE(UIVersion)

void UIVersion::Reflect(hm::TypeBuilder<UIVersion>& type) {
    type.Describe("Shows the build's version in the text on its object.");
}

void UIVersion::OnEnable() {
    if (hm::Text* text = GetComponent<hm::Text>())
        text->text = "Version: " + hm::DeviceServices::ApplicationVersion();
}

}  // namespace game
