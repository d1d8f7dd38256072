#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/MeshSource.h"

namespace hm {

// A collider shaped like a mesh. For now the mesh is one of the built-in primitives; the
// solid ones become the matching convex shape, the plane and the quad a two-triangle
// surface (a thin convex slab when the collider moves with a dynamic body).
class MeshCollider final : public Collider {
public:
    MeshSource mesh;

    ColliderShape Shape() const override;
    static void Reflect(TypeBuilder<MeshCollider>& type);
};

}  // namespace hm
