#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/SceneTemplate.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ItemData.h"

namespace game {

class UIButton;

// The units the player carries, the HUD row of item icons and the trap button. A scene
// singleton: every item operation is static and acts on Instance (and answers "nothing
// carried" while there is none). Units named "trp" (traps) and "fa" (first-aid kits) are
// counted in their own HUD fields and never get an icon.
class InventorySystem : public hm::Component {
public:
    static constexpr const char* kTrapName = "trp";
    static constexpr const char* kFirstAidName = "fa";
    // The resources folder every item record is loaded from.
    static constexpr const char* kItemFolder = "ItemData";

    // Inactive trap objects, each with an ObjectItem of the trap item, a Trap among its
    // children and, as a rule, a rigid body.
    std::vector<hm::Ref<hm::SceneObject>> m_PollTraps;
    hm::Ref<hm::RectTransform> m_ItemStack;  // parent of the HUD icons
    // One HUD icon: an Image on the root, a Text among its children for the count.
    std::shared_ptr<hm::SceneTemplate> m_ItemPrefab;
    hm::Ref<hm::Text> m_FirstAidCount;
    hm::Ref<UIButton> m_UITrap;
    hm::Ref<hm::Text> m_UICountTrap;
    std::string m_TextFirstUseOfTrap;  // language key of the first-use hint; "" shows none

    static hm::Ref<InventorySystem> Instance;

    // One entry per unit, in the order added.
    std::vector<std::shared_ptr<ItemData>> storage;
    // Every item record of the game, loaded when the inventory is created.
    std::vector<std::shared_ptr<ItemData>> items;

    // Appends the record as many times as its CCount(), then rebuilds the HUD.
    static void AddItem(const std::shared_ptr<ItemData>& i);
    // Removes the first unit of the record, if any; rebuilds the HUD in any case.
    static void RemoveItem(const std::shared_ptr<ItemData>& i);
    static bool HasItem(const std::shared_ptr<ItemData>& i);
    static int32_t CountItem(const std::shared_ptr<ItemData>& i);
    // Replaces every unit of `from` by `to` where it stands; returns how many. Rebuilds
    // the HUD only when that is above 0.
    static int32_t Exchange(const std::shared_ptr<ItemData>& from,
                            const std::shared_ptr<ItemData>& to);
    // The first record of that exact name, or null.
    static std::shared_ptr<ItemData> GetItemData(const std::string& name);
    // The names of the units joined by ",": "fa,fa,trp".
    static std::string StorageToString();
    // One unit per name that matches a record (unknown names are dropped); rebuilds the HUD.
    static void StorageFromString(const std::string& storage);
    // The trap pool of the singleton (empty while there is none).
    static const std::vector<hm::Ref<hm::SceneObject>>& Traps();
    // True until the trap button is first used in this process; the save game restores it.
    static bool FirstUseOfTrap() { return firstUseOfTrap_; }
    static void SetFirstUseOfTrap(bool value) { firstUseOfTrap_ = value; }

    // Rebuilds the HUD row, the trap button and both counters from `storage`.
    void UpdateStack();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    static void Reflect(hm::TypeBuilder<InventorySystem>& type);

private:
    // Places the first free trap of the pool at the hands point.
    void PlaceTrap();

    static inline bool firstUseOfTrap_ = true;
};

}  // namespace game
