#include "game/events/PlatformRandom.h"

#include "engine/core/SeedSource.h"

namespace game {

std::mt19937& PlatformRandom::Engine() {
    static std::mt19937 engine(static_cast<uint32_t>(hm::SeedSource::Crypto()));
    return engine;
}

float PlatformRandom::Range(float min, float max) {
    if (!(max > min)) return min;
    // The draw is made in double and kept below max after the narrowing to float.
    const double unit = std::generate_canonical<double, 32>(Engine());
    const float value = static_cast<float>(min + unit * (static_cast<double>(max) - min));
    return value < max ? value : min;
}

int PlatformRandom::Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}

}  // namespace game
