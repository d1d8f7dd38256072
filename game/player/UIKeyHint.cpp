#include "game/player/UIKeyHint.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameManager.h"

namespace game {

HM_REGISTER_TYPE(UIKeyHint)

void UIKeyHint::Reflect(hm::TypeBuilder<UIKeyHint>& type) {
    type.Describe("Shows the images and texts of its object and below only in keyboard mode.");
}

void UIKeyHint::Start() {
    Show(false);
}

void UIKeyHint::Update() {
    const GameManager* gm = GameManager::Instance.Get();
    Show(gm && gm->KeyboardControl());
}

void UIKeyHint::Show(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    for (hm::Graphic* graphic : Owner().GetComponentsInChildren<hm::Graphic>(true)) {
        graphic->SetEnabled(shown);
    }
}

}  // namespace game
