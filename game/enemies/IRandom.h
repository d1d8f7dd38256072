#pragma once
#include <concepts>

#include "engine/core/Math.h"

namespace game {

// A source of pseudo-random numbers. Every user owns its own instance, so mobs, the boss,
// the player and the puzzles draw independent sequences.
class IRandom {
public:
    virtual ~IRandom() = default;

    // The seed last given (never 0).
    virtual int Seed() const = 0;
    // Restarts the sequence from a fresh cryptographic seed.
    virtual void NewSeed() = 0;
    // Restarts the sequence from `seed` (0 counts as 1).
    virtual void NewSeed(int seed) = 0;
    // In [0, 1]; 1 only through rounding of the very largest draws.
    virtual float GetFloat() = 0;
    // Anywhere in the signed 32-bit range.
    virtual int GetInt() = 0;
    // From min up to max.
    virtual float Range(float min, float max) = 0;
    // One of min .. max - 1 for min < max.
    virtual int Range(int min, int max) = 0;
    // Each coordinate in [-radius, radius): a square, not limited to the circle.
    virtual hm::Vec2 GetInsideCircle(float radius) = 0;
    // Each coordinate in [-radius, radius): a cube.
    virtual hm::Vec3 GetInsideSphere(float radius) = 0;
    // A quaternion of random components; not normalised.
    virtual hm::Quat GetRotation() = 0;
    // (surface.x, surface.y, surface.z, w = a draw in [0, 1]); not normalised.
    virtual hm::Quat GetRotationOnSurface(hm::Vec3 surface) = 0;

    // Range(0.1, 2) would quietly pick the integer overload and give 0 or 1: mixed or double
    // arguments are refused, so the caller writes Range(0.1f, 2.0f) or Range(0, 2).
    template <class A, class B>
    requires(!(std::same_as<A, float> &&
               std::same_as<B, float>)&&!(std::same_as<A, int> &&
                                          std::same_as<B, int>)) void Range(A, B) = delete;
};

}  // namespace game
