#pragma once

namespace game {

// Process-wide values: they live from program start to exit and survive scene loads.
struct Params {
    // Which rewarded advertisement was asked for last: 2 the adrenaline boost, 3 the map
    // marks. Written just before the request; read when the reward arrives.
    static inline int adsPlacement = 0;
    // Stamina spent per second of running; the adrenaline boost lowers it for a while.
    static inline float staminaCounter = 20;
};

}  // namespace game
