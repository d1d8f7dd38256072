#pragma once
#include "engine/render/RenderSettings.h"
#include "engine/scene/Component.h"

namespace hm {

template <class T>
class TypeBuilder;

// The fog and ambient light a scene starts with: copied into the renderer's RenderSettings
// when the object wakes (game code changes RenderSettings from then on).
class SceneLighting : public Component {
public:
    static void Reflect(TypeBuilder<SceneLighting>& type);

    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};

    void Awake() override;
};

}  // namespace hm
