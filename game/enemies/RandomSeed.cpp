#include "game/enemies/RandomSeed.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <random>

#include "engine/core/SeedSource.h"

namespace game {

namespace {

// FNV-1a over the bytes of a value: a plain 32-bit hash.
template <class T>
uint32_t Fnv1a(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < sizeof value; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

int RandomSeed::Crypto() {
    return hm::SeedSource::Crypto();
}

int RandomSeed::Time() {
    const int64_t ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<int>(Fnv1a(ticks));
}

int RandomSeed::Guid() {
    // A version-4 GUID: 122 random bits. It does not draw on SeedSource, so asking for one
    // never shifts the reproducible stream of a seeded run.
    std::random_device device;
    std::array<uint32_t, 4> guid{device(), device(), device(), device()};
    guid[1] = (guid[1] & 0xFFFF0FFFu) | 0x00004000u;
    guid[2] = (guid[2] & 0x3FFFFFFFu) | 0x80000000u;
    const auto milliseconds =
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
    return static_cast<int>(milliseconds ^ Fnv1a(guid));
}

}  // namespace game
