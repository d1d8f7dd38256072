#pragma once
#include <cstdint>

#include "game/save/SRoot.h"

namespace game {

// A signal receiver: its active flag and the progress value it gave (GetInSignals).
struct SSignal : SRoot {
    int32_t s = 0;
};

}  // namespace game
