#pragma once
#include "game/save/STransform.h"

namespace game {

// An enemy: its placement and health (0 or less is dead).
struct SMob : STransform {
    float h = 100;
};

}  // namespace game
