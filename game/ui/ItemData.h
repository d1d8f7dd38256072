#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/data/Asset.h"
#include "engine/data/TypeBuilder.h"
#include "engine/render/Texture.h"

namespace game {

// One kind of item: data/Resources/ItemData/<name>.json with "_Name", "_Count", "_Score"
// and "_Icon". Records are shared by identity: two inventory units are the same item
// exactly when they point at the same record.
class ItemData : public hm::Asset {
public:
    ItemData() = default;
    // For records made in code (tests, tools); scenes load them from files.
    explicit ItemData(std::string name, int32_t count = 1, int32_t score = 0,
                      std::shared_ptr<hm::Sprite> icon = nullptr);

    // Names the kind in the storage string, in door keys and in "info_" text keys; never
    // holds ",".
    const std::string& Name() const { return name_; }
    // Units that one AddItem adds.
    int32_t CCount() const { return count_; }
    // Points that picking the item up adds to the score.
    int32_t Score() const { return score_; }
    const std::shared_ptr<hm::Sprite>& Icon() const { return icon_; }
    // Orders records by score, lowest first.
    int32_t CompareTo(const ItemData& other) const { return score_ - other.score_; }

    static void Reflect(hm::TypeBuilder<ItemData>& type);

private:
    std::string name_;
    int32_t count_ = 1;
    int32_t score_ = 0;
    std::shared_ptr<hm::Sprite> icon_;
};

}  // namespace game
