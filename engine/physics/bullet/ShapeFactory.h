#pragma once
// Bullet shapes for our collider descriptions. Private to engine/physics.
#include <memory>
#include <string>

#include "engine/physics/ColliderShape.h"
#include "engine/physics/bullet/BulletMath.h"

namespace hm {

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;  // the plane's and quad's triangles, when used
    float volume = 0;                      // m³, to weigh a body's centre of mass
    float minHalfExtent = 0;               // metres, for swept collision of fast bodies
    std::string problem;                   // what was wrong with the description, if anything
};

class ShapeFactory {
public:
    // `scale` is the object's lossy scale. `convexOnly` asks for a convex shape even for
    // the flat primitives (compound children of bodies must be convex).
    static BuiltShape Make(const ColliderShape& shape, Vec3 scale, bool convexOnly);
    // The upright capsule of a controller.
    static BuiltShape MakeController(float radius, float height, Vec3 scale);
};

}  // namespace hm
