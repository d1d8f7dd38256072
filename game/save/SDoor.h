#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/save/SRoot.h"

namespace game {

// A door: its local rotation (w first), open and first-run flags and its key's name.
// The inherited active flag is written but never applied.
struct SDoor : SRoot {
    std::optional<std::array<float, 4>> r = std::array<float, 4>{0, 0, 0, 0};
    int32_t op = 0;                       // 1 = IsOpen
    int32_t fr = 0;                       // 1 = FirstRun
    std::optional<std::string> key = "";  // "" = no key
};

}  // namespace game
