#pragma once
#include <array>
#include <optional>

#include "game/save/SRoot.h"

namespace game {

// A placed object: local position and local rotation (w, x, y, z: w first), and its own
// active flag. A record read from text without `p` or `r` holds none of them.
struct STransform : SRoot {
    std::optional<std::array<float, 3>> p = std::array<float, 3>{0, 0, 0};
    std::optional<std::array<float, 4>> r = std::array<float, 4>{0, 0, 0, 0};
};

}  // namespace game
