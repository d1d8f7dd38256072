#pragma once
// Bullet shapes for our collider descriptions. Private to engine/physics.
#include <cstdint>
#include <map>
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

struct MeshTriangles;

// Makes the shapes of one physics world. The triangles of a mesh asset are built once per
// mesh version and shared by every static collider of that mesh while any uses them.
class ShapeFactory {
public:
    ShapeFactory();
    ~ShapeFactory();
    ShapeFactory(const ShapeFactory&) = delete;
    ShapeFactory& operator=(const ShapeFactory&) = delete;

    // `scale` is the object's lossy scale. `convexOnly` asks for a convex shape even for
    // the flat primitives (compound children of bodies must be convex).
    BuiltShape Make(const ColliderShape& shape, Vec3 scale, bool convexOnly);
    // The upright capsule of a controller.
    static BuiltShape MakeController(float radius, float height, Vec3 scale);

private:
    struct CachedMesh {
        uint64_t version = 0;
        std::weak_ptr<MeshTriangles> triangles;
    };

    BuiltShape MakeMesh(const Mesh* mesh, Vec3 scale, bool convexOnly, std::string& problem);
    std::shared_ptr<MeshTriangles> SharedTriangles(const Mesh& mesh);

    std::map<uint32_t, CachedMesh> meshes_;  // by Mesh::Id()
    size_t pruneAt_ = 16;                    // prune unused entries when this many
};

}  // namespace hm
