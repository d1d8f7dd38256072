/*
 * Declares a sphere collider with a local center and a radius, which Shape() hands out unscaled.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace hm {

class SphereCollider final : public Collider {
public:
    ColliderField<Vec3> center{this, Vec3(0, 0, 0)};
    ColliderField<float> radius{this, 0.5f};

    ColliderShape Shape() const override;
    static void Reflect(TypeBuilder<SphereCollider>& type);
};

}  // namespace hm
