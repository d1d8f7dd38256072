#pragma once
#include <cstdint>

namespace game {

// The saved state of one listed object: on or off (active, enabled or playing, by list).
struct SRoot {
    int32_t a = 1;  // 1 = on; every other value reads as off

    bool On() const { return a == 1; }
};

}  // namespace game
