/*
 * Describes a light's fields to the type system and keeps the light registered with the world's
 * RenderSystem while it is enabled. OnEnable looks the system up and stores it; the pointer stays
 * null in a world without one, and the other methods then do nothing with it.
 */
#include "engine/render/Light.h"

#include "engine/data/TypeBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace hm {

HM_REGISTER_TYPE(Light)

void Light::Reflect(TypeBuilder<Light>& type) {
    type.Describe("A dynamic light.");
    // Not "type": in a scene file that key names the component.
    type.Field("lightType", &Light::type, "point, spot or directional");
    type.Field("color", &Light::color, "Colour of the light");
    type.Field("intensity", &Light::intensity, "Brightness, multiplies the colour");
    type.Field("range", &Light::range, "Reach of point and spot lights, metres");
    type.Field("spotAngle", &Light::spotAngle, "Full angle of a spot light's cone, degrees");
    type.Field("shadows", &Light::shadows,
               "Spot and point lights: casts shadows (the nearest ones the quality allows)");
}

Light::~Light() {
    // Covers a light destroyed while still registered; after OnDisable the pointer is null and
    // nothing is unregistered twice.
    if (system_) system_->Unregister(this);
}

void Light::OnEnable() {
    system_ = GetWorld().TryService<RenderSystem>();
    if (system_) system_->Register(this);
}

void Light::OnDisable() {
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

}  // namespace hm
