/*
 * Records are filled either by the constructor, for those made in code, or by way of the reflected
 * fields, so a key in an item file has to match the underscored names listed here.
 */
#include "game/ui/ItemData.h"

namespace game {

HM_REGISTER_TYPE(ItemData)

ItemData::ItemData(std::string name, int32_t count, int32_t score, std::shared_ptr<hm::Sprite> icon)
    : name_(std::move(name)), count_(count), score_(score), icon_(std::move(icon)) {}

void ItemData::Reflect(hm::TypeBuilder<ItemData>& type) {
    type.Describe("One kind of item: its name, the units one pick-up adds, its score, its icon.");
    type.Field("_Name", &ItemData::name_, "Names the kind in the storage string; no \",\"");
    type.Field("_Count", &ItemData::count_, "Units that one AddItem adds");
    type.Field("_Score", &ItemData::score_, "Points that picking the item up adds");
    type.Field("_Icon", &ItemData::icon_, "Sprite of the HUD row and the inventory panel");
}

}  // namespace game
