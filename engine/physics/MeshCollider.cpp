/*
 * Turns a mesh source into a shape the physics understands. A mesh asset is passed on by pointer
 * together with its version; a primitive is mapped to a shape kind.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/mesh/Mesh.h"

namespace hm {

HM_REGISTER_TYPE(MeshCollider)

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& type) {
    type.Describe(
        "A collider shaped like a mesh: a built-in primitive or a mesh asset (.glb, .gltf). "
        "On a Rigidbody a mesh asset collides as its convex hull.");
    type.Base<Collider>();
    type.Field("mesh", &MeshCollider::mesh,
               "Primitive name (cube, plane, quad, sphere, cylinder, capsule) or a mesh asset, "
               "{\"asset\": \"models/x\"}.");
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    if (mesh.asset) {
        s.kind = ShapeKind::Mesh;
        // Built around the middle of its box, so that a body's centre of mass lies inside
        // a prop modelled away from its origin.
        s.center = mesh.asset->BoundsCenter();
        s.mesh = mesh.asset;
        // An asset refilled in place keeps its pointer, so the version is what makes the new shape
        // compare unequal to the old one.
        s.meshVersion = mesh.asset->Version();
        return s;
    }
    // Sizes not set here come from ColliderShape's defaults: edges of 1 m, radius 0.5, height 2,
    // axis y. Changing those defaults would change these primitives too.
    switch (mesh.primitive) {
        case MeshPrimitive::Cube:
            s.kind = ShapeKind::Box;
            break;
        case MeshPrimitive::Sphere:
            s.kind = ShapeKind::Sphere;
            break;
        case MeshPrimitive::Capsule:
            s.kind = ShapeKind::Capsule;
            break;
        case MeshPrimitive::Cylinder:
            s.kind = ShapeKind::Cylinder;
            break;
        case MeshPrimitive::Plane:
            s.kind = ShapeKind::Plane;
            // The zero marks the flat axis: y for the plane, z for the quad below.
            s.size = {10, 0, 10};
            break;
        case MeshPrimitive::Quad:
            s.kind = ShapeKind::Quad;
            s.size = {1, 1, 0};
            break;
    }
    return s;
}

}  // namespace hm
