#pragma once
#include <cstdint>

#include "game/save/STransform.h"

namespace game {

// A placed trap: its placement and whether its Trap component is armed.
struct STrap : STransform {
    int32_t en = 0;  // 1 = the Trap's isActive flag is set
};

}  // namespace game
