#pragma once
#include <random>

namespace game {

// The process's general-purpose generator, apart from the per-owner FastRandom streams: the
// on-enable push and the collision sounds draw from it. Seeded once from the cryptographic
// seed source, so a run with --seed repeats exactly.
class PlatformRandom {
public:
    // A value from min up to max (max excluded).
    static float Range(float min, float max);
    // A whole number from min to max - 1; min when the range is empty.
    static int Range(int min, int max);

private:
    static std::mt19937& Engine();
};

}  // namespace game
