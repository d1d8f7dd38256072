#pragma once
#include "engine/physics/Collider.h"

namespace hm {

class SphereCollider final : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;

    ColliderShape Shape() const override;
    static void Reflect(TypeBuilder<SphereCollider>& type);
};

}  // namespace hm
