#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/MeshSource.h"

namespace hm {

// A collider shaped like a mesh: a built-in primitive or a mesh asset. The solid primitives
// become the matching convex shape, the plane and the quad a two-triangle surface (a thin
// convex slab when the collider moves with a body). A mesh asset is static geometry made
// of its very triangles; on a Rigidbody (dynamic or kinematic) it collides as the convex
// hull of its vertices, since moving bodies cannot be hollow triangle soups.
class MeshCollider final : public Collider {
public:
    MeshSource mesh;

    ColliderShape Shape() const override;
    // A mesh asset may be filled in again by code, and `mesh` is set member by member.
    bool ComparedEachStep() const override { return true; }
    static void Reflect(TypeBuilder<MeshCollider>& type);
};

}  // namespace hm
