#pragma once
#include "engine/core/Math.h"

namespace hm {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The scene's fog and ambient light; a world service of the renderer.
struct RenderSettings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;    // per metre (exponential modes)
    float fogStartDistance = 0;  // metres (linear)
    float fogEndDistance = 300;  // metres (linear)
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};

    // How much of the object's own colour is left at `distance` metres: 1 near, 0 in fog.
    float FogFactor(float distance) const;
};

// Image quality a settings screen changes; a world service of the renderer.
struct QualitySettings {
    // Samples of the screen's anti-aliasing: 0 (off), 2, 4 or 8.
    int antiAliasing = 0;
    // Shadow maps: texels along a side, and how many lights (the nearest to the camera of
    // those with `shadows`) cast shadows; 0 lights: no shadows.
    int shadowResolution = 512;
    int shadowLights = 3;
    // Of the shadow views whose light or casters moved, how many are drawn again a frame
    // (the others wait, longest-waiting first; 0: all): a moving point light has six.
    int shadowRedrawBudget = 2;
    // The settings' quality level (0 lowest .. 5 highest) sets all three: 0 has no shadows.
    void SetShadowQuality(int level);
};

template <class E>
struct EnumNames;
inline constexpr const char* kFogModeNames[] = {"linear", "exponential", "exponentialSquared"};
template <>
struct EnumNames<FogMode> {
    static constexpr const char* const* names = kFogModeNames;
    static constexpr int count = 3;
};

}  // namespace hm
