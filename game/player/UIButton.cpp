#include "game/player/UIButton.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"

namespace game {

HM_REGISTER_TYPE(UIButton)

void UIButton::Reflect(hm::TypeBuilder<UIButton>& type) {
    type.Describe("An on-screen button: held while pressed; a click waits to be read.");
    type.Field("UIActive", &UIButton::UIActive, "Image colour while held");
    type.Field("m_Image", &UIButton::m_Image, "The image to colour; unset: the one on this object");
    type.Field("m_KeyName", &UIButton::m_KeyName,
               "Input button that also drives it; \"\" for none");
    type.State("isClick", &UIButton::isClick, "A click waits to be read");
    type.State("image", &UIButton::image);
    type.State("color", &UIButton::color, "Image colour at rest");
    type.Property("IsDown", [](const UIButton& b) { return b.IsDown(); });
    type.Property("IsDownButton", [](const UIButton&) { return IsDownButton; });
    type.OperationFn<bool>("SetIsClick", [](UIButton& b, bool v) { b.SetIsClick(v); });
    type.OperationFn<bool>("SetIsDown", [](UIButton& b, bool v) { b.SetIsDown(v); });
}

void UIButton::Awake() {
    image = m_Image ? m_Image : hm::Ref<hm::Image>(GetComponent<hm::Image>());
    if (const hm::Image* i = image.Get()) color = i->color;
}

bool UIButton::IsClick() {
    const bool clicked = isClick;
    isClick = false;
    return clicked;
}

void UIButton::SetColor(hm::Color c) {
    if (hm::Image* i = image.Get()) i->color = c;
}

void UIButton::OnPointerDown(hm::PointerEventData& /*eventData*/) {
    IsDownButton = true;
    isDown_ = true;
    SetColor(UIActive);
}

void UIButton::OnPointerUp(hm::PointerEventData& /*eventData*/) {
    IsDownButton = false;
    isDown_ = false;
    SetColor(color);
}

void UIButton::OnPointerClick(hm::PointerEventData& /*eventData*/) {
    isClick = true;
}

void UIButton::OnDisable() {
    SetColor(color);
    // A hidden or disabled button never sees its pointer go up: it lets go now, or the
    // held flag would keep every later tap out of the world.
    if (isDown_) {
        isDown_ = false;
        IsDownButton = false;
    }
}

void UIButton::Update() {
    if (m_KeyName.empty()) return;
    const auto* input = GetWorld().TryService<hm::Input>();
    if (!input) return;
    // A click made by the key is readable only while the key is held.
    if (input->GetButtonDown(m_KeyName)) {
        IsDownButton = isDown_ = isClick = true;
        SetColor(UIActive);
    }
    if (input->GetButtonUp(m_KeyName)) {
        IsDownButton = isDown_ = isClick = false;
        SetColor(color);
    }
}

}  // namespace game
