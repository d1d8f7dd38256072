#pragma once

namespace game {

// How many mobs are chasing the player right now. A mob adds one when its chase begins
// and takes it back when the chase ends (or the mob goes); rewarded videos are never
// offered while it is above zero, so a boost is no way out of a chase.
struct Chase {
    static inline int chasers = 0;
    static bool Any() { return chasers > 0; }
};

}  // namespace game
