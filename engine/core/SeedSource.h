#pragma once
#include <cstdint>
#include <optional>

namespace hm {

// The process's source of seeds: the operating system's cryptographic generator, or,
// after Reproducible(seed), a fixed stream so that a run with --seed repeats exactly.
class SeedSource {
public:
    // Four fresh bytes as a little-endian signed 32-bit value.
    static int32_t Crypto();
    // From now on Crypto() draws from a deterministic stream started by `seed`.
    static void Reproducible(uint64_t seed);
    // Back to the operating system's generator.
    static void Cryptographic();
    static std::optional<uint64_t> FixedSeed();
};

}  // namespace hm
