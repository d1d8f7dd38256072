/*
 * Turns the fog settings into the share of an object's own colour left at a distance, and a
 * quality level into shadow limits.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace hm {

float RenderSettings::FogFactor(float distance) const {
    if (!fog) return 1;
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // An empty or reversed span cannot be divided by, so it becomes a hard edge at
            // fogEndDistance.
            if (span <= 0) return distance < fogEndDistance ? 1.0f : 0.0f;
            // From 0 to 300 m, 75 m gives 225 / 300 = 0.75.
            return Clamp01((fogEndDistance - distance) / span);
        }
        case FogMode::Exponential:
            return Clamp01(std::exp(-fogDensity * distance));
        case FogMode::ExponentialSquared: {
            const float d = fogDensity * distance;
            return Clamp01(std::exp(-d * d));
        }
    }
    return 1;
}

void QualitySettings::SetShadowQuality(int level) {
    struct Step {
        int resolution, lights, redraws;
    };
    constexpr Step kSteps[] = {{0, 0, 0},   {256, 1, 1}, {256, 2, 1},
                               {512, 1, 2}, {512, 2, 2}, {512, 3, 2}};
    // Level 9 counts as 5.
    const Step s = kSteps[std::clamp(level, 0, 5)];
    shadowResolution = s.resolution;
    shadowLights = s.lights;
    shadowRedrawBudget = s.redraws;
}

}  // namespace hm
