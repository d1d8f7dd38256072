#pragma once
#include "engine/physics/Collider.h"

namespace hm {

// A box; `size` is the full edge lengths in the object's local space.
class BoxCollider final : public Collider {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};

    ColliderShape Shape() const override;
    static void Reflect(TypeBuilder<BoxCollider>& type);
};

}  // namespace hm
