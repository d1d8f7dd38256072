#pragma once
#include <cstdint>
#include <vector>

namespace hm {
class World;
}

namespace game {

// The bridge to the device's vibrator: the first gamepad's rumble through the world's
// DeviceServices. Where nothing can vibrate (no gamepad, or a headless run) each request
// writes the log line "Vibration.Vibrate(<milliseconds>): no vibrator" instead.
class Vibration {
public:
    // Vibrates for `milliseconds`; the player's damage asks for 20.
    static void Vibrate(hm::World& world, int64_t milliseconds);
    // A default vibration.
    static void Vibrate(hm::World& world);
    // `pattern` alternates waiting and vibrating times in milliseconds, beginning with a
    // wait. A rumble cannot be scheduled, so the vibrating times play once, as one rumble
    // of their total length, whatever `repeat` (the index a phone would repeat from).
    static void Vibrate(hm::World& world, const std::vector<int64_t>& pattern, int repeat);
    // Stops vibrating.
    static void Cancel(hm::World& world);
    // Whether the device can vibrate now.
    static bool HasVibrator(hm::World& world);

    static constexpr int64_t kDefaultMilliseconds = 400;
};

}  // namespace game
