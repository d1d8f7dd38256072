#pragma once
#include "engine/physics/Collider.h"

namespace hm {

// A capsule along one local axis; `height` is its full length, caps included.
class CapsuleCollider final : public Collider {
public:
    ColliderField<Vec3> center{this, Vec3(0, 0, 0)};
    ColliderField<float> radius{this, 0.5f};
    ColliderField<float> height{this, 2.0f};
    ColliderField<int> direction{this, 1};  // 0 x, 1 y, 2 z

    ColliderShape Shape() const override;
    static void Reflect(TypeBuilder<CapsuleCollider>& type);
};

}  // namespace hm
