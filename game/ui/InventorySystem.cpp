/*
 * Keeps the carried items as a flat list, one entry per unit, in a single shared instance, and
 * rebuilds the HUD from that list. The static functions go through Instance and do nothing, or
 * return an empty result, when there is none; those that change the list finish with UpdateStack.
 * Awake claims Instance and loads the item records, which must happen before a saved string can be
 * turned back into units. FixedUpdate polls the trap button and places a trap from the pool,
 * spending its unit through RemoveItem.
 */
#include "game/ui/InventorySystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/objects/ObjectItem.h"
#include "game/player/PlayerController.h"
#include "game/player/UIButton.h"

namespace game {

hm::Ref<InventorySystem> InventorySystem::Instance;

HM_REGISTER_TYPE(InventorySystem)

void InventorySystem::Reflect(hm::TypeBuilder<InventorySystem>& type) {
    type.Describe("The carried item units, the HUD row of icons and the trap button.");
    type.Field("m_PollTraps", &InventorySystem::m_PollTraps,
               "Inactive trap objects, each with an ObjectItem of the trap item");
    type.Field("m_ItemStack", &InventorySystem::m_ItemStack, "Parent of the HUD icons");
    type.Field("m_ItemPrefab", &InventorySystem::m_ItemPrefab,
               "Template of one HUD icon: an Image, and a Text among its children");
    type.Field("m_FirstAidCount", &InventorySystem::m_FirstAidCount, "Number of first-aid units");
    type.Field("m_UITrap", &InventorySystem::m_UITrap,
               "The trap button; shown while a trap is carried");
    type.Field("m_UICountTrap", &InventorySystem::m_UICountTrap, "Number of trap units");
    type.Field("m_TextFirstUseOfTrap", &InventorySystem::m_TextFirstUseOfTrap,
               "Language key of the hint at the first trap press; empty shows none");
    type.Property(
        "storage", [](const InventorySystem&) { return StorageToString(); },
        "The carried units as the storage string");
    type.Property(
        "FirstUseOfTrap", [](const InventorySystem&) { return FirstUseOfTrap(); },
        "The trap button has not been used yet in this process");
}

void InventorySystem::Awake() {
    // A second inventory destroys its own object and returns before loading anything, so the first
    // keeps its place and its units.
    if (Instance && Instance.Get() != this) {
        GetWorld().Destroy(&Owner());
        return;
    }
    Instance = this;
    if (auto* resources = GetWorld().TryService<hm::Resources>()) {
        items = resources->LoadAll<ItemData>(kItemFolder);
    }
    for (const auto& record : items) {
        // The comma separates names in the storage string: a record named "a,b" would be read back
        // as the two names "a" and "b". The record is only reported and stays in the list.
        if (record->Name().find(',') != std::string::npos) {
            hm::Log::Error(record->AssetPath() + ": _Name '" + record->Name() +
                           "' holds ','; a saved inventory cannot name it");
        }
    }
}

void InventorySystem::Start() {
    // A duplicate waiting for its destruction must not rebuild the HUD.
    if (Instance.Get() == this) UpdateStack();
}

void InventorySystem::AddItem(const std::shared_ptr<ItemData>& i) {
    InventorySystem* inv = Instance.Get();
    if (!inv || !i) return;
    // One pickup can hold several units: a count of 3 pushes the same record three times, and a
    // count of zero or less adds nothing.
    for (int32_t n = 0; n < i->CCount(); ++n) inv->storage.push_back(i);
    inv->UpdateStack();
}

void InventorySystem::RemoveItem(const std::shared_ptr<ItemData>& i) {
    InventorySystem* inv = Instance.Get();
    if (!inv) return;
    auto& s = inv->storage;
    // Takes out one unit, the first found, however many are carried. A null or uncarried item
    // leaves the list as it was.
    if (auto it = std::find(s.begin(), s.end(), i); i && it != s.end()) s.erase(it);
    inv->UpdateStack();
}

bool InventorySystem::HasItem(const std::shared_ptr<ItemData>& i) {
    return CountItem(i) > 0;
}

int32_t InventorySystem::CountItem(const std::shared_ptr<ItemData>& i) {
    InventorySystem* inv = Instance.Get();
    if (!inv || !i) return 0;
    // Units are matched by pointer, so two records with equal names count as different items.
    return static_cast<int32_t>(std::count(inv->storage.begin(), inv->storage.end(), i));
}

int32_t InventorySystem::Exchange(const std::shared_ptr<ItemData>& from,
                                  const std::shared_ptr<ItemData>& to) {
    InventorySystem* inv = Instance.Get();
    if (!inv || !from || !to) return 0;
    int32_t replaced = 0;
    // Replaces in place, so order and total stay the same: a,b,a with a exchanged for c becomes
    // c,b,c and returns 2.
    for (auto& unit : inv->storage) {
        if (unit == from) {
            unit = to;
            ++replaced;
        }
    }
    if (replaced > 0) inv->UpdateStack();
    return replaced;
}

std::shared_ptr<ItemData> InventorySystem::GetItemData(const std::string& name) {
    InventorySystem* inv = Instance.Get();
    if (!inv) return nullptr;
    for (const auto& record : inv->items) {
        // The first match in load order wins if two records share a name.
        if (record && record->Name() == name) return record;
    }
    return nullptr;
}

// Writes a name for each unit, in carried order and without counts: two of a and one of b give
// "a,a,b". StorageFromString reads this form back.
std::string InventorySystem::StorageToString() {
    InventorySystem* inv = Instance.Get();
    if (!inv) return {};
    std::string text;
    for (size_t n = 0; n < inv->storage.size(); ++n) {
        if (n > 0) text += ',';
        text += inv->storage[n]->Name();
    }
    return text;
}

void InventorySystem::StorageFromString(const std::string& storage) {
    InventorySystem* inv = Instance.Get();
    if (!inv) return;
    // The string replaces what is carried; it is not added to it.
    inv->storage.clear();
    size_t begin = 0;
    for (;;) {
        const size_t end = storage.find(',', begin);
        const std::string piece =
            storage.substr(begin, end == std::string::npos ? end : end - begin);
        // A name with no record is dropped without stopping the rest: "a,x,b" with x unknown gives
        // a and b.
        if (auto record = GetItemData(piece)) inv->storage.push_back(std::move(record));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    inv->UpdateStack();
}

const std::vector<hm::Ref<hm::SceneObject>>& InventorySystem::Traps() {
    // Gives the returned reference something lasting to refer to when there is no inventory.
    static const std::vector<hm::Ref<hm::SceneObject>> kNone;
    InventorySystem* inv = Instance.Get();
    return inv ? inv->m_PollTraps : kNone;
}

// Rebuilds the whole icon row instead of patching it, so the row depends only on storage. Counters
// and the trap button are refreshed even when there is no m_ItemStack.
void InventorySystem::UpdateStack() {
    hm::RectTransform* stack = m_ItemStack.Get();
    if (stack) {
        // Copied: destruction takes the children out of the hierarchy at the end of the frame.
        const std::vector<hm::Transform*> children = stack->GetTransform().Children();
        for (hm::Transform* child : children) GetWorld().Destroy(&child->Object());
    }

    // Groups by record, in the order each record first occurs.
    std::vector<std::pair<std::shared_ptr<ItemData>, int>> groups;
    // Units a,b,a become the groups (a, 2) and (b, 1), which fixes the order of the icons.
    for (const auto& unit : storage) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g.first == unit; });
        if (it == groups.end()) {
            groups.emplace_back(unit, 1);
        } else {
            ++it->second;
        }
    }

    int trapCount = 0;
    int firstAidCount = 0;
    bool trapPresent = false;
    for (const auto& [record, size] : groups) {
        // Traps and first aid are told apart by record name. They have counters of their own and
        // get no icon in the row.
        if (record->Name() == kTrapName) {
            trapCount = size;
            trapPresent = true;
        } else if (record->Name() == kFirstAidName) {
            firstAidCount += size;
        } else if (stack && m_ItemPrefab) {
            hm::SceneObject* icon =
                hm::Instantiate(GetWorld(), *m_ItemPrefab, &stack->GetTransform());
            if (!icon) continue;
            if (auto* image = icon->GetComponent<hm::Image>()) image->sprite = record->Icon();
            if (auto* count = icon->GetComponentInChildren<hm::Text>(true)) {
                // A number is shown only for two or more; for a single unit the text's object is
                // switched off.
                if (size > 1) {
                    count->text = std::to_string(size);
                } else {
                    count->Owner().SetActive(false);
                }
            }
        }
    }

    if (UIButton* b = m_UITrap.Get()) b->Owner().SetActive(trapPresent);
    if (hm::Text* t = m_UICountTrap.Get()) t->text = std::to_string(trapCount);
    if (hm::Text* t = m_FirstAidCount.Get()) t->text = std::to_string(firstAidCount);
}

void InventorySystem::FixedUpdate() {
    UIButton* button = m_UITrap.Get();
    if (!button || !button->IsClick()) return;
    PlaceTrap();
    // The hint comes with the first press, even when the pool had no free trap left.
    if (firstUseOfTrap_) {
        if (!m_TextFirstUseOfTrap.empty()) {
            GameManager::ShowHintText(m_TextFirstUseOfTrap, GameManager::kHintSeconds, true, true);
        }
        // Cleared even when no hint text is set: the flag records the press, not the hint.
        firstUseOfTrap_ = false;
    }
}

// Uses the first inactive object of the pool. If all are active it does nothing, and no unit is
// spent.
void InventorySystem::PlaceTrap() {
    for (const auto& ref : m_PollTraps) {
        hm::SceneObject* trap = ref.Get();
        if (!trap || trap->ActiveInHierarchy()) continue;
        trap->SetActive(true);
        hm::Transform* hands = PlayerController::GetHandsPoint();
        if (hands) trap->GetTransform().SetPosition(hands->Position());
        if (auto* body = trap->GetComponent<hm::Rigidbody>()) {
            // Must precede the impulse, because a kinematic body ignores forces.
            body->isKinematic = false;
            trap->GetTransform().SetRotation(hm::kQuatIdentity);
            // Normalized, so the push has strength 1 along the hands' forward direction; the speed
            // gained depends on the mass, for example 0.5 for a mass of 2.
            if (hands) body->AddForce(hm::Normalized(hands->Forward()), hm::ForceMode::Impulse);
        }
        // Spends one unit of the record the placed trap itself carries. RemoveItem also refreshes
        // the HUD, which hides the button once the last trap is gone.
        if (auto* item = trap->GetComponent<ObjectItem>()) RemoveItem(item->GetItemData());
        // One press places at most one trap.
        return;
    }
}

}  // namespace game
