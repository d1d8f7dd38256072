/*
 * Builds the inventory view anew whenever the panel is enabled: the old buttons are destroyed, the
 * stored units are counted per record, and each record gets a button made from the template and
 * placed in a grid. The list is a snapshot, so a change in storage shows at the next enabling. A
 * click leads to ClickItem, which fills and shows the information box that OnEnable hides.
 */
#include "game/ui/UIStackPanel.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/SceneFile.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/InventorySystem.h"

namespace game {

HM_REGISTER_TYPE(UIStackPanel)

void UIStackPanel::Reflect(hm::TypeBuilder<UIStackPanel>& type) {
    type.Describe("The full-screen inventory: a button per carried kind and the information box.");
    type.Field("m_ItemStack", &UIStackPanel::m_ItemStack, "Parent of the item buttons");
    type.Field("m_InfoPanel", &UIStackPanel::m_InfoPanel, "The information box");
    type.Field("m_ItemPrefab", &UIStackPanel::m_ItemPrefab,
               "Template of one item button: an Image and a Button, a Text among its children");
    type.Field("m_InfoIcon", &UIStackPanel::m_InfoIcon, "The icon in the information box");
    type.Field("m_InfoText", &UIStackPanel::m_InfoText, "The description in the information box");
    type.Field("m_Sound", &UIStackPanel::m_Sound, "The panel's click sound");
}

void UIStackPanel::PlaySound() {
    if (hm::AudioSource* s = m_Sound.Get()) s->Play();
}

void UIStackPanel::OnEnable() {
    PlaySound();
    hm::RectTransform* stack = m_ItemStack.Get();
    if (stack) {
        // Copied: destruction takes the children out of the hierarchy at the end of the frame.
        const std::vector<hm::Transform*> children = stack->GetTransform().Children();
        // The old buttons may still be children while the new ones are made; positions come from
        // index and not from the child order, so they do not shift the grid.
        for (hm::Transform* child : children) GetWorld().Destroy(&child->Object());
    }

    // Groups by record, in the order each record first occurs.
    std::vector<std::pair<std::shared_ptr<ItemData>, int>> groups;
    // Without an inventory the groups stay empty and the panel opens with no buttons.
    if (InventorySystem* inv = InventorySystem::Instance.Get()) {
        for (const auto& unit : inv->storage) {
            // Compares the pointers, not the contents: two records with equal names make two
            // groups. Units stored as A, B, A give A with 2 and B with 1.
            auto it = std::find_if(groups.begin(), groups.end(),
                                   [&](const auto& g) { return g.first == unit; });
            if (it == groups.end()) {
                groups.emplace_back(unit, 1);
            } else {
                ++it->second;
            }
        }
    }

    hm::Button* first = nullptr;
    int index = 0;
    for (const auto& [record, size] : groups) {
        if (!stack || !m_ItemPrefab) break;
        hm::SceneObject* item = hm::Instantiate(GetWorld(), *m_ItemPrefab, &stack->GetTransform());
        // Skips the increment of index too, so a failed button leaves no gap in the grid.
        if (!item) continue;
        item->SetName(record->Name());  // a button is found by its item's name
        if (auto* image = item->GetComponent<hm::Image>()) image->sprite = record->Icon();
        if (auto* count = item->GetComponentInChildren<hm::Text>(true)) {
            if (size > 1) {
                count->text = std::to_string(size);
            } else {
                // A single unit shows no number.
                count->Owner().SetActive(false);
            }
        }
        if (auto* button = item->GetComponent<hm::Button>()) {
            button->SetEnabled(true);
            // Name and icon are copied into the listener because groups, which holds the records
            // here, ends with this function while the button lives on.
            button->onClick.AddListener(
                [this, name = record->Name(), icon = record->Icon()] { ClickItem(name, icon); });
            // Remembers the earliest item that has a button, for the focus below.
            if (!first) first = button;
        }
        // Rows across the stack's width, from its top left corner.
        if (auto* rect = item->GetComponent<hm::RectTransform>()) {
            const hm::Vec2 cell = rect->SizeDelta();
            const float width = stack->Size().x;
            // A row of n cells has n - 1 gaps, so one gap is added to the width before dividing.
            // With cells of 100, a gap of 10 and a width of 430, 440 / 110 gives 4 columns. The
            // inner max prevents a division by zero, and the outer one keeps at least one column
            // for the modulo below.
            const int columns =
                std::max(1, static_cast<int>(std::floor((width + kButtonGap) /
                                                        std::max(1.0f, cell.x + kButtonGap))));
            // With 4 columns, index 5 lands in column 1 of row 1, both counted from 0.
            const int column = index % columns;
            const int row = index / columns;
            rect->SetAnchors({0, 1}, {0, 1});
            rect->SetPivot({0, 1});
            // The y offset is negative because the anchor is the top edge and y grows upwards.
            rect->SetAnchoredPosition(
                {column * (cell.x + kButtonGap), -row * (cell.y + kButtonGap)});
        }
        ++index;
    }

    // Closed on each opening, so the details of an item clicked earlier do not linger.
    if (hm::RectTransform* info = m_InfoPanel.Get()) info->Owner().SetActive(false);

    // Keyboard and gamepad play start on the first item.
    const GameManager* gm = GameManager::Instance.Get();
    auto* events = GetWorld().TryService<hm::EventSystem>();
    if (first && events && gm && gm->KeyboardControl()) events->SetSelected(&first->Owner());
}

void UIStackPanel::ClickItem(const std::string& name, const std::shared_ptr<hm::Sprite>& icon) {
    hm::Log::Info("UIStackPanel.ClickItem(" + name + ")");
    if (hm::RectTransform* info = m_InfoPanel.Get()) info->Owner().SetActive(true);
    if (hm::Image* image = m_InfoIcon.Get()) image->sprite = icon;
    if (hm::Text* text = m_InfoText.Get()) {
        LocalizationManager* lm = LocalizationManager::Instance.Get();
        // The item's name doubles as part of a language key: "battery" looks up "info_battery".
        const std::string key = "info_" + name;
        // Without a localization manager the box shows the missing-text marker followed by the
        // key.
        text->text = lm ? lm->GetLocalizedValue(key)
                        : std::string(LocalizationManager::missingTextString) + key;
    }
    PlaySound();
}

}  // namespace game
