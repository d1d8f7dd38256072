/*
 * Turns collider descriptions into Bullet shapes, along with the volume and smallest half extent
 * that PhysicsBody uses for its centre of mass and continuous collision. Make applies the scale
 * and picks a builder by kind; MakeController does the same for an upright capsule. Bad dimensions
 * or meshes do not fail: a usable shape comes back with a message in problem. Triangle trees are
 * shared through SharedTriangles, which caches them by mesh id and version but holds them weakly,
 * so the colliders' shapes decide how long a tree lives.
 */
#include "engine/physics/bullet/ShapeFactory.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/mesh/Mesh.h"

namespace hm {
namespace {

// Below this a dimension counts as degenerate, metres.
constexpr float kMinDimension = 1e-3f;
// Bullet rounds convex shapes by a margin; kept small against the shape's size.
constexpr float kDefaultMargin = 0.04f;
constexpr float kFlatThickness = 0.01f;  // nominal thickness of a plane or quad, metres
// A hull's margin lies outside its points: kept to a centimetre at most.
constexpr float kHullMargin = 0.01f;

float Positive(float v, const char* what, std::string& problem) {
    // A size of -2 becomes 2, while 0, NaN and infinity become 0.001; all of them are reported. An
    // earlier message is kept, so problem names the first bad dimension.
    if (!std::isfinite(v) || v < kMinDimension) {
        if (problem.empty()) problem = std::string(what) + " must be a positive size";
        return std::isfinite(v) ? std::max(std::fabs(v), kMinDimension) : kMinDimension;
    }
    return v;
}

float Axis(Vec3 v, int axis) {
    return axis == 0 ? v.x : axis == 2 ? v.z : v.y;
}

// Radius scale of a shape along `axis`: the larger of the two other scales.
float RadialScale(Vec3 s, int axis) {
    // For scale (2, 3, 1) about the y axis this gives 2: a round shape cannot be squashed, so it
    // takes the larger side.
    return axis == 0 ? std::max(s.y, s.z) : axis == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z);
}

BuiltShape MakeCapsule(float radius, float height, int axis) {
    BuiltShape out;
    // height counts the round ends, but Bullet wants the straight part: height 2 with radius 0.5
    // leaves 1. A height below twice the radius leaves 0, a sphere of that radius.
    const float cylinder = std::max(0.0f, height - 2 * radius);
    if (axis == 0) {
        out.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
    } else if (axis == 2) {
        out.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    } else {
        out.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    out.volume = kPi * radius * radius * cylinder + 4.0f / 3.0f * kPi * radius * radius * radius;
    out.minHalfExtent = radius;
    return out;
}

BuiltShape MakeFlat(Vec3 halfA, Vec3 halfB, bool convexOnly) {
    BuiltShape out;
    // The corners run round the rectangle in order, so triangles 0-1-2 and 0-2-3 share a diagonal
    // and face the same way.
    const Vec3 corners[4] = {-halfA - halfB, halfA - halfB, halfA + halfB, -halfA + halfB};
    out.volume = 4 * Magnitude(halfA) * Magnitude(halfB) * kFlatThickness;
    out.minHalfExtent = kFlatThickness;
    if (convexOnly) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The false puts off the bounds update for each point; recalcLocalAabb then does it once
        // for all four.
        for (const Vec3& c : corners) hull->addPoint(ToBt(c), false);
        hull->recalcLocalAabb();
        // The four points have no thickness of their own, so the margin supplies it: 5 mm to each
        // side.
        hull->setMargin(kFlatThickness * 0.5f);
        out.shape = std::move(hull);
        return out;
    }
    out.mesh = std::make_unique<btTriangleMesh>();
    out.mesh->addTriangle(ToBt(corners[0]), ToBt(corners[1]), ToBt(corners[2]));
    out.mesh->addTriangle(ToBt(corners[0]), ToBt(corners[2]), ToBt(corners[3]));
    // The tree is built in this constructor, so the triangles must be in place already. The shape
    // refers to out.mesh without owning it, which is why both are returned together.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
    return out;
}

}  // namespace

// The triangles of one mesh version in Bullet's tree, shared by every collider of the mesh.
struct MeshTriangles {
    // Members are destroyed in reverse order: the shape goes before the arrays it reads, and the
    // arrays before the vectors they point into. Keep this order.
    std::vector<btScalar> vertices;  // x, y, z per vertex from the box's middle, metres, unscaled
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

namespace {

std::shared_ptr<MeshTriangles> BuildTriangles(const Mesh& mesh) {
    auto t = std::make_shared<MeshTriangles>();
    t->vertices.reserve(mesh.positions.size() * 3);
    const Vec3 c = mesh.BoundsCenter();
    for (const Vec3& p : mesh.positions)
        t->vertices.insert(t->vertices.end(), {p.x - c.x, p.y - c.y, p.z - c.z});
    t->indices.reserve(mesh.indices.size());
    for (uint32_t i : mesh.indices) t->indices.push_back(static_cast<int>(i));
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(t->indices.size() / 3);
    // Bullet stores these pointers and copies nothing, so neither vector may grow or be replaced
    // once the tree exists.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(t->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh.positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(t->vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    part.m_indexType = PHY_INTEGER;
    // PHY_FLOAT describes the vertices correctly as long as btScalar is a float, as in Bullet's
    // single precision build.
    part.m_vertexType = PHY_FLOAT;
    t->arrays = std::make_unique<btTriangleIndexVertexArray>();
    t->arrays->addIndexedMesh(part, PHY_INTEGER);
    t->shape = std::make_unique<btBvhTriangleMeshShape>(t->arrays.get(), true);
    return t;
}

// The shared tree under one collider's scale. The shared triangles come first among the
// bases, so they outlive the scaled shape that refers to them.
struct KeepTriangles {
    std::shared_ptr<MeshTriangles> triangles;
};
class ScaledMeshShape : private KeepTriangles, public btScaledBvhTriangleMeshShape {
public:
    // The base takes t first, so the tree must be reached through triangles; t itself is empty by
    // then.
    ScaledMeshShape(std::shared_ptr<MeshTriangles> t, const btVector3& scale)
        : KeepTriangles{std::move(t)},
          btScaledBvhTriangleMeshShape(triangles->shape.get(), scale) {}
};

}  // namespace

ShapeFactory::ShapeFactory() = default;
ShapeFactory::~ShapeFactory() = default;

std::shared_ptr<MeshTriangles> ShapeFactory::SharedTriangles(const Mesh& mesh) {
    // Entries of meshes no collider uses any more go now and then, not at every call.
    if (meshes_.size() >= pruneAt_) {
        std::erase_if(meshes_, [](const auto& e) { return e.second.triangles.expired(); });
        // The next pruning waits until the map has doubled: with 10 live entries left it comes at
        // 20, and not below 16. This keeps the average cost per call low.
        pruneAt_ = std::max<size_t>(16, meshes_.size() * 2);
    }
    // Taken after the pruning, which could otherwise erase the entry this reference points to.
    CachedMesh& entry = meshes_[mesh.Id()];
    // An entry with an old version is rebuilt and overwritten. Colliders made from the old version
    // keep their triangles through their own shared pointers.
    if (auto t = entry.triangles.lock(); t && entry.version == mesh.Version()) return t;
    auto t = BuildTriangles(mesh);
    entry.version = mesh.Version();
    entry.triangles = t;
    return t;
}

// A mesh asset: its own triangles for static geometry, the hull of its points on a body;
// either about the middle of the mesh's box, where the collider's centre is.
BuiltShape ShapeFactory::MakeMesh(const Mesh* mesh, Vec3 scale, bool convexOnly,
                                  std::string& problem) {
    BuiltShape out;
    // A mesh filled in by code may be inconsistent; Bullet would read past its arrays.
    const auto broken = [&]() -> const char* {
        // The null test comes first because the checks below read the mesh.
        if (!mesh || mesh->TriangleCount() == 0) return "the mesh has no triangles";
        for (uint32_t i : mesh->indices) {
            if (i >= mesh->positions.size()) return "the mesh has an index past its last vertex";
        }
        for (const Vec3& p : mesh->positions) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return "the mesh has a vertex that is not a finite point";
        }
        return nullptr;
    }();
    if (broken) {
        problem = broken;
        // A sphere of 1 mm gives the collider a valid shape, and the reason travels back in
        // problem.
        out.shape = std::make_unique<btSphereShape>(kMinDimension);
        return out;
    }
    const Vec3 half = mesh->BoundsExtents() * glm::abs(scale);
    // This is the volume of the scaled bounding box, not of the mesh. The floor keeps flat meshes
    // above zero: half extents 1, 2 and 0 give 8 * 1 * 2 * 0.001 = 0.016.
    out.volume = 8 * std::max(half.x, kMinDimension) * std::max(half.y, kMinDimension) *
                 std::max(half.z, kMinDimension);
    out.minHalfExtent = std::max(std::min({half.x, half.y, half.z}), kMinDimension);
    if (convexOnly) {
        auto hull = std::make_unique<btConvexHullShape>();
        const Vec3 c = mesh->BoundsCenter();
        // The scale keeps its sign here, so a negative axis mirrors the hull just as it mirrors
        // the triangles.
        for (const Vec3& p : mesh->positions) hull->addPoint(ToBt((p - c) * scale), false);
        hull->optimizeConvexHull();
        hull->recalcLocalAabb();
        // A smallest half extent of 0.1 gets the full 0.01, one of 0.01 gets 0.005, so the margin
        // does not swamp a thin hull.
        hull->setMargin(std::min(kHullMargin, out.minHalfExtent * 0.5f));
        out.shape = std::move(hull);
        return out;
    }
    out.shape = std::make_unique<ScaledMeshShape>(SharedTriangles(*mesh), ToBt(scale));
    return out;
}

BuiltShape ShapeFactory::Make(const ColliderShape& desc, Vec3 rawScale, bool convexOnly) {
    const Vec3 scale = glm::abs(rawScale);
    std::string problem;
    BuiltShape out;
    switch (desc.kind) {
        case ShapeKind::Box: {
            const Vec3 half(Positive(desc.size.x * scale.x, "size.x", problem) * 0.5f,
                            Positive(desc.size.y * scale.y, "size.y", problem) * 0.5f,
                            Positive(desc.size.z * scale.z, "size.z", problem) * 0.5f);
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            const float minHalf = std::min({half.x, half.y, half.z});
            // btBoxShape keeps its outer size when the margin changes, so this affects the
            // rounding and not the extent. A half size of 0.02 gets a margin of 0.01 instead of
            // 0.04.
            box->setMargin(std::min(kDefaultMargin, minHalf * 0.5f));
            out.shape = std::move(box);
            out.volume = 8 * half.x * half.y * half.z;
            out.minHalfExtent = minHalf;
            break;
        }
        case ShapeKind::Sphere: {
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 3, 2) becomes 1.5.
            const float r =
                Positive(desc.radius * std::max({scale.x, scale.y, scale.z}), "radius", problem);
            out.shape = std::make_unique<btSphereShape>(r);
            out.volume = 4.0f / 3.0f * kPi * r * r * r;
            out.minHalfExtent = r;
            break;
        }
        case ShapeKind::Capsule:
        case ShapeKind::Cylinder: {
            int axis = desc.direction;
            if (axis < 0 || axis > 2) {
                // Set before the sizes are checked, so this message wins over theirs; the shape is
                // then built along y.
                problem = "direction must be 0 (x), 1 (y) or 2 (z)";
                axis = 1;
            }
            const float r = Positive(desc.radius * RadialScale(scale, axis), "radius", problem);
            const float h = Positive(desc.height * Axis(scale, axis), "height", problem);
            if (desc.kind == ShapeKind::Capsule) {
                out = MakeCapsule(r, h, axis);
                break;
            }
            // Half extents with the length on the chosen axis: radius 0.3 and height 2 along x
            // give (1, 0.3, 0.3).
            const btVector3 half = axis == 0   ? btVector3(h / 2, r, r)
                                   : axis == 2 ? btVector3(r, r, h / 2)
                                               : btVector3(r, h / 2, r);
            if (axis == 0) {
                out.shape = std::make_unique<btCylinderShapeX>(half);
            } else if (axis == 2) {
                out.shape = std::make_unique<btCylinderShapeZ>(half);
            } else {
                out.shape = std::make_unique<btCylinderShape>(half);
            }
            out.shape->setMargin(std::min(kDefaultMargin, std::min(r, h / 2) * 0.5f));
            out.volume = kPi * r * r * h;
            out.minHalfExtent = std::min(r, h / 2);
            break;
        }
        case ShapeKind::Plane:
            // A plane spans x and z, so size.y is neither used nor checked; a quad spans x and y
            // and ignores size.z.
            out = MakeFlat(Vec3(Positive(desc.size.x * scale.x, "size.x", problem) * 0.5f, 0, 0),
                           Vec3(0, 0, Positive(desc.size.z * scale.z, "size.z", problem) * 0.5f),
                           convexOnly);
            break;
        case ShapeKind::Quad:
            out = MakeFlat(Vec3(Positive(desc.size.x * scale.x, "size.x", problem) * 0.5f, 0, 0),
                           Vec3(0, Positive(desc.size.y * scale.y, "size.y", problem) * 0.5f, 0),
                           convexOnly);
            break;
        case ShapeKind::Mesh:
            // The mesh keeps the sign of the scale: a negative axis mirrors its triangles.
            out = MakeMesh(desc.mesh.get(), rawScale, convexOnly, problem);
            break;
    }
    // Stored last because several cases assign a whole new BuiltShape to out, which would wipe a
    // message set earlier.
    out.problem = std::move(problem);
    return out;
}

BuiltShape ShapeFactory::MakeController(float radius, float height, Vec3 rawScale) {
    const Vec3 scale = glm::abs(rawScale);
    std::string problem;
    // The capsule stands along y, so x and z widen it and y stretches it: radius 0.5 and height 2
    // at scale (1, 2, 1) give a height of 4, of which 3 is straight.
    const float r = Positive(radius * std::max(scale.x, scale.z), "radius", problem);
    const float h = Positive(height * scale.y, "height", problem);
    BuiltShape out = MakeCapsule(r, h, 1);
    out.problem = std::move(problem);
    return out;
}

}  // namespace hm
