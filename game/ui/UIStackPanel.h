#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/data/SceneTemplate.h"
#include "engine/data/TypeBuilder.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

// The full-screen inventory: each time it is shown, one button per kind of carried item
// (traps and first-aid kits included), with the icon and, for more than one unit, the
// count; a button opens the information box with the icon and the item's description.
// It keeps nothing between showings and does not follow the inventory while shown.
class UIStackPanel : public hm::Component {
public:
    hm::Ref<hm::RectTransform> m_ItemStack;  // parent of the item buttons
    hm::Ref<hm::RectTransform> m_InfoPanel;  // the information box
    // One item button: an Image and a Button on the root, a Text among its children.
    std::shared_ptr<hm::SceneTemplate> m_ItemPrefab;
    hm::Ref<hm::Image> m_InfoIcon;
    hm::Ref<hm::Text> m_InfoText;
    hm::Ref<hm::AudioSource> m_Sound;

    // Gap between the buttons, canvas units. The buttons fill the stack's width row by row
    // in the template's size, so that every kind of the game fits on one screen.
    static constexpr float kButtonGap = 12;

    void OnEnable() override;
    // Opens the information box for an item: its icon and the text of "info_<name>".
    void ClickItem(const std::string& name, const std::shared_ptr<hm::Sprite>& icon);

    static void Reflect(hm::TypeBuilder<UIStackPanel>& type);

private:
    void PlaySound();
};

}  // namespace game
