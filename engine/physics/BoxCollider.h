#pragma once
#include "engine/physics/Collider.h"

namespace hm {

// A box; `size` is the full edge lengths in the object's local space.
class BoxCollider final : public Collider {
public:
    ColliderField<Vec3> center{this, Vec3(0, 0, 0)};
    ColliderField<Vec3> size{this, Vec3(1, 1, 1)};

    ColliderShape Shape() const override;
    static void Reflect(TypeBuilder<BoxCollider>& type);
};

}  // namespace hm
