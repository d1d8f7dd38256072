#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/enemies/IRandom.h"

namespace game {

// The game's own generator: multiplicative congruential modulo the prime 2^31 - 1, one 64-bit
// multiplication and one reduction per draw. The draws used every physics step are inline.
class FastRandom final : public IRandom {
public:
    static constexpr uint64_t Modulus = 2147483647;  // 2^31 - 1
    static constexpr uint64_t Multiplier = 1132489760;
    static constexpr double ModulusReciprocal = 1.0 / 2147483647.0;

    // Seeded from RandomSeed::Crypto().
    FastRandom();
    explicit FastRandom(int value);

    int Seed() const override { return seed; }
    // Stores the value only; the sequence goes on as before.
    void SetSeed(int value) { seed = value; }

    void NewSeed() override;
    void NewSeed(int value) override;

    float GetFloat() override { return static_cast<float>(InternalSample()); }
    int GetInt() override;

    float Range(float min, float max) override {
        const float span = max - min;
        return static_cast<float>(static_cast<double>(min) + InternalSample() * span);
    }

    int Range(int min, int max) override {
        // The span wraps like a 32-bit integer, as the design asks.
        const auto span =
            static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
        return TruncateToInt(InternalSample() * span + min);
    }
    using IRandom::Range;

    hm::Vec2 GetInsideCircle(float radius) override;
    hm::Vec3 GetInsideSphere(float radius) override;
    hm::Quat GetRotation() override;
    hm::Quat GetRotationOnSurface(hm::Vec3 surface) override;

private:
    // In [0, 1): the state before it advances, over the modulus.
    double InternalSample() {
        const double sample = static_cast<double>(next) * ModulusReciprocal;
        next = MultiplyModulo(next);
        return sample;
    }

    // next * Multiplier mod Modulus. Since 2^31 leaves 1 modulo 2^31 - 1, the bits above 31
    // fold onto the low ones, and one subtraction finishes: no division on the draw's chain.
    static uint64_t MultiplyModulo(uint64_t state) {
        const uint64_t product = state * Multiplier;  // below 2^62
        const uint64_t folded = (product & Modulus) + (product >> 31);
        return folded >= Modulus ? folded - Modulus : folded;
    }

    // Toward zero. Only a span that wrapped can leave the int range; such a result saturates.
    static int TruncateToInt(double v) {
        const auto wide = static_cast<int64_t>(v);
        return static_cast<int>(std::clamp<int64_t>(wide, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
    }

    int seed = 1;
    uint64_t next = 1;  // always below Modulus
};

}  // namespace game
