/*
 * Exposes seven lighting values to the type system and writes them to the world's RenderSettings
 * service. Awake overwrites all seven together, so when several of these wake in one world, the
 * last one decides the lighting. A new setting needs a line both in Reflect and in Awake, or it
 * will be described but not applied.
 */
#include "engine/render/SceneLighting.h"

#include "engine/data/TypeBuilder.h"
#include "engine/scene/World.h"

namespace hm {

HM_REGISTER_TYPE(SceneLighting)

void SceneLighting::Reflect(TypeBuilder<SceneLighting>& type) {
    type.Describe("The scene's fog and ambient light, given to the renderer when it wakes.");
    type.Field("fog", &SceneLighting::fog, "Whether there is fog");
    type.Field("fogColor", &SceneLighting::fogColor, "Colour far things fade into");
    type.Field("fogMode", &SceneLighting::fogMode, "linear, exponential or exponentialSquared");
    type.Field("fogDensity", &SceneLighting::fogDensity,
               "Density of the exponential modes, per metre");
    type.Field("fogStartDistance", &SceneLighting::fogStartDistance,
               "Where linear fog begins, metres");
    type.Field("fogEndDistance", &SceneLighting::fogEndDistance,
               "Where linear fog hides everything, metres");
    type.Field("ambientLight", &SceneLighting::ambientLight, "Light that reaches every surface");
}

void SceneLighting::Awake() {
    auto* s = GetWorld().TryService<RenderSettings>();
    // A world without a RenderSettings service is accepted, and the values then stay on the
    // component.
    if (!s) return;
    s->fog = fog;
    s->fogColor = fogColor;
    s->fogMode = fogMode;
    s->fogDensity = fogDensity;
    s->fogStartDistance = fogStartDistance;
    s->fogEndDistance = fogEndDistance;
    s->ambientLight = ambientLight;
}

}  // namespace hm
