#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace hm {

template <class T>
class TypeBuilder;
class RenderSystem;

enum class LightType { Point, Spot, Directional };

// A dynamic light: each draw takes the directional lights and the nearest point and spot
// lights that reach it, four at most, plus the scene's ambient light. `color` is picked
// display-encoded; the light it adds is its linear value times `intensity`.
class Light : public Component {
public:
    static void Reflect(TypeBuilder<Light>& type);

    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;      // metres (point and spot)
    float spotAngle = 30;  // full cone angle, degrees
    // Spot and point lights: casts shadows when it is among the nearest shadow-casting
    // lights to the camera that the quality allows (QualitySettings::shadowLights).
    bool shadows = false;

    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;

    int registryIndex = -1;  // kept by RenderSystem
    void ForgetRenderSystem() {
        system_ = nullptr;
        registryIndex = -1;
    }

private:
    RenderSystem* system_ = nullptr;
};

template <class E>
struct EnumNames;
inline constexpr const char* kLightTypeNames[] = {"point", "spot", "directional"};
template <>
struct EnumNames<LightType> {
    static constexpr const char* const* names = kLightTypeNames;
    static constexpr int count = 3;
};

}  // namespace hm
