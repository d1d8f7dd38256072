#include "engine/physics/bullet/ShapeFactory.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <cmath>

namespace hm {
namespace {

// Below this a dimension counts as degenerate, metres.
constexpr float kMinDimension = 1e-3f;
// Bullet rounds convex shapes by a margin; kept small against the shape's size.
constexpr float kDefaultMargin = 0.04f;
constexpr float kFlatThickness = 0.01f;  // nominal thickness of a plane or quad, metres

float Positive(float v, const char* what, std::string& problem) {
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
    return axis == 0 ? std::max(s.y, s.z) : axis == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z);
}

BuiltShape MakeCapsule(float radius, float height, int axis) {
    BuiltShape out;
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
    const Vec3 corners[4] = {-halfA - halfB, halfA - halfB, halfA + halfB, -halfA + halfB};
    out.volume = 4 * Magnitude(halfA) * Magnitude(halfB) * kFlatThickness;
    out.minHalfExtent = kFlatThickness;
    if (convexOnly) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& c : corners) hull->addPoint(ToBt(c), false);
        hull->recalcLocalAabb();
        hull->setMargin(kFlatThickness * 0.5f);
        out.shape = std::move(hull);
        return out;
    }
    out.mesh = std::make_unique<btTriangleMesh>();
    out.mesh->addTriangle(ToBt(corners[0]), ToBt(corners[1]), ToBt(corners[2]));
    out.mesh->addTriangle(ToBt(corners[0]), ToBt(corners[2]), ToBt(corners[3]));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
    return out;
}

}  // namespace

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
            box->setMargin(std::min(kDefaultMargin, minHalf * 0.5f));
            out.shape = std::move(box);
            out.volume = 8 * half.x * half.y * half.z;
            out.minHalfExtent = minHalf;
            break;
        }
        case ShapeKind::Sphere: {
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
                problem = "direction must be 0 (x), 1 (y) or 2 (z)";
                axis = 1;
            }
            const float r = Positive(desc.radius * RadialScale(scale, axis), "radius", problem);
            const float h = Positive(desc.height * Axis(scale, axis), "height", problem);
            if (desc.kind == ShapeKind::Capsule) {
                out = MakeCapsule(r, h, axis);
                break;
            }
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
            out = MakeFlat(Vec3(Positive(desc.size.x * scale.x, "size.x", problem) * 0.5f, 0, 0),
                           Vec3(0, 0, Positive(desc.size.z * scale.z, "size.z", problem) * 0.5f),
                           convexOnly);
            break;
        case ShapeKind::Quad:
            out = MakeFlat(Vec3(Positive(desc.size.x * scale.x, "size.x", problem) * 0.5f, 0, 0),
                           Vec3(0, Positive(desc.size.y * scale.y, "size.y", problem) * 0.5f, 0),
                           convexOnly);
            break;
    }
    out.problem = std::move(problem);
    return out;
}

BuiltShape ShapeFactory::MakeController(float radius, float height, Vec3 rawScale) {
    const Vec3 scale = glm::abs(rawScale);
    std::string problem;
    const float r = Positive(radius * std::max(scale.x, scale.z), "radius", problem);
    const float h = Positive(height * scale.y, "height", problem);
    BuiltShape out = MakeCapsule(r, h, 1);
    out.problem = std::move(problem);
    return out;
}

}  // namespace hm
