#pragma once

namespace game {

// What enemies tell the post-process effect: at scaled time t, an enemy is at squared
// horizontal distance d from the player. The effect raises its image noise as d falls; a
// report of 10000 clears an enemy's share. The effect sets Current while it is enabled.
class IProximityNoise {
public:
    virtual ~IProximityNoise() = default;
    virtual void SetNoiseDistance(float t, float d) = 0;

    // The effect in use; null while there is none (reports are then dropped).
    static inline IProximityNoise* Current = nullptr;
    static void Report(float t, float d) {
        if (Current) Current->SetNoiseDistance(t, d);
    }
};

}  // namespace game
