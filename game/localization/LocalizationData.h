#pragma once
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Json.h"
#include "engine/data/Asset.h"
#include "engine/data/LoadContext.h"

namespace game {

// One language's table: a text for each of the game's declared keys, "" where the file
// gives none. Loaded from Resources/Localization/<code>.json, one JSON object of
// key -> text; keys the game does not declare are ignored.
class LocalizationData : public hm::Asset {
public:
    static constexpr size_t kKeyCount = 438;

    // The declared keys, in the game's order.
    static const std::array<std::string_view, kKeyCount>& Keys();
    // Position of a declared key, -1 for any other.
    static int IndexOf(std::string_view key);

    // Texts by key position.
    std::array<std::string, kKeyCount> texts;

    // Fills the texts from a parsed table. A value that is not a text reads as "" and its
    // key goes to badKeys; anything but an object is refused, the reason reported to ctx.
    bool Read(const hm::Json& table, hm::LoadContext& ctx, std::vector<std::string>& badKeys);
};

}  // namespace game
