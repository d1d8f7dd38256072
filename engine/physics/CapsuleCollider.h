#pragma once
#include "engine/physics/Collider.h"

namespace hm {

// A capsule along one local axis; `height` is its full length, caps included.
class CapsuleCollider final : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z

    ColliderShape Shape() const override;
    static void Reflect(TypeBuilder<CapsuleCollider>& type);
};

}  // namespace hm
