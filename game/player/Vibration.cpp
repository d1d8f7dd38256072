/*
 * Turns vibration requests into single rumbles on the device service, and falls back to a log line
 * when the service is absent or refuses.
 */
#include "game/player/Vibration.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/scene/World.h"

namespace game {

void Vibration::Vibrate(hm::World& world, int64_t milliseconds) {
    auto* device = world.TryService<hm::DeviceServices>();
    // Clamping comes before the cast so that a 64-bit length cannot wrap: a negative one becomes
    // 0, one beyond the int range its maximum.
    const int ms =
        static_cast<int>(std::clamp<int64_t>(milliseconds, 0, std::numeric_limits<int>::max()));
    if (device && device->Vibrate(ms)) return;
    hm::Log::Info("Vibration.Vibrate(" + std::to_string(milliseconds) + "): no vibrator");
}

void Vibration::Vibrate(hm::World& world) {
    Vibrate(world, kDefaultMilliseconds);
}

void Vibration::Vibrate(hm::World& world, const std::vector<int64_t>& pattern, int /*repeat*/) {
    int64_t total = 0;
    // Odd indices hold the vibrating times: {0, 100, 50, 200} totals 300. Negative entries count
    // as 0, so they cannot shorten the rest.
    for (size_t i = 1; i < pattern.size(); i += 2) total += std::max<int64_t>(pattern[i], 0);
    if (total > 0) Vibrate(world, total);
}

void Vibration::Cancel(hm::World& world) {
    // A new rumble replaces the running one, so the shortest one ends it.
    if (auto* device = world.TryService<hm::DeviceServices>()) device->Vibrate(1);
}

bool Vibration::HasVibrator(hm::World& world) {
    const auto* device = world.TryService<hm::DeviceServices>();
    return device && device->HasVibrator();
}

}  // namespace game
