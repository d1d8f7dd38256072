/*
 * Answers ray, sphere sweep and sphere overlap queries with the colliders that pass a layer mask
 * and trigger rule. Raycast, RaycastAll and SphereCast check their input with Prepare, then
 * TreeWalk visits broadphase leaves while a callback gathers hits; OverlapSphere uses Bullet's
 * contact test instead. Filtering has two stages: QuickAccept drops whole objects early, and
 * Accept judges the collider behind a reported hit. In nearest-hit queries the callback's
 * m_closestHitFraction is the shared state: an accepted hit lowers it, which shortens the rest of
 * the walk.
 */
#include "engine/physics/bullet/SceneQueries.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/bullet/PhysicsBody.h"
#include "engine/physics/bullet/TagRules.h"
#include "engine/physics/bullet/TreeWalk.h"
#include "engine/scene/SceneObject.h"

namespace hm {
namespace {

// A compound body reports which child was hit as the "triangle index" of the shape info.
int ChildOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    const ObjectTag* tag = TagRules::Of(object);
    // The role matters because a mesh outside a body also fills in a triangle index, which must
    // not be taken for a child number. -1 means no child.
    if (!tag || tag->role != TagRole::Body || !info) return -1;
    return info->m_triangleIndex;
}

bool QuickAccept(const btBroadphaseProxy* proxy, int mask, bool triggers) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ObjectTag* tag = TagRules::Of(object);
    if (!tag) return false;
    // Colliders of one body may lie on different layers, so a body with colliders passes here and
    // is judged again when a hit names the child. Other objects get the full test at once.
    if (tag->role == TagRole::Body) return !tag->body->hollow;
    return SceneQueries::Accept(object, -1, mask, triggers) != nullptr;
}

bool Prepare(Vec3& direction, float& maxDistance) {
    const float length = Magnitude(direction);
    // Written as negations so that NaN fails too. Direction (0, 0, 5) with an infinite distance
    // leaves here as (0, 0, 1) and 10000; unit length is what lets callers treat fraction times
    // length as metres.
    if (!(length > 0) || !(maxDistance > 0)) return false;
    direction /= length;
    if (!(maxDistance < SceneQueries::kMaxDistance)) maxDistance = SceneQueries::kMaxDistance;
    return true;
}

RaycastHit MakeHit(Collider* c, Vec3 point, Vec3 normal, float distance) {
    RaycastHit hit;
    hit.collider = c;
    hit.rigidbody = c->AttachedRigidbody();
    hit.point = point;
    hit.normal = Normalized(normal);
    hit.distance = distance;
    return hit;
}

Vec3 WorldNormal(const btCollisionObject* object, const btVector3& normal, bool inWorld) {
    // A normal is a direction, so only the basis of the object's transform applies, not its
    // origin.
    return ToVec3(inWorld ? normal : object->getWorldTransform().getBasis() * normal);
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(Vec3 o, Vec3 d, float len, int m, bool t, bool all)
        : origin(o), direction(d), length(len), mask(m), triggers(t), collectAll(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QuickAccept(proxy, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = SceneQueries::Accept(
            r.m_collisionObject, ChildOf(r.m_collisionObject, r.m_localShapeInfo), mask, triggers);
        // Returning the fraction unchanged lets Bullet search as far as before, so a filtered
        // collider hides nothing behind it.
        if (!c) return m_closestHitFraction;
        const float distance = r.m_hitFraction * length;
        RaycastHit hit =
            MakeHit(c, origin + direction * distance,
                    WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld), distance);
        if (collectAll) {
            // A mesh can report several triangles of the same collider, and the nearest one is
            // kept. The fraction is not lowered in this mode, so the walk runs the full length and
            // finds farther colliders too.
            auto it = std::find_if(hits.begin(), hits.end(),
                                   [c](const RaycastHit& h) { return h.collider == c; });
            if (it == hits.end()) {
                hits.push_back(hit);
            } else if (distance < it->distance) {
                *it = hit;
            }
            return m_closestHitFraction;
        }
        // hasHit() tests m_collisionObject, so Raycast relies on this assignment. The branch above
        // leaves it unset, and RaycastAll reads hits instead.
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        nearest = hit;
        return r.m_hitFraction;
    }

    Vec3 origin, direction;
    float length;
    int mask;
    bool triggers;
    bool collectAll;
    RaycastHit nearest;
    std::vector<RaycastHit> hits;  // nearest per collider, in the order found
};

// Walks the broadphase along the ray like Bullet's own ray test, but skips objects whose
// bounds begin beyond the nearest hit so far, and tests plain boxes with Bullet's exact
// ray-box routine in the box's frame instead of its general convex cast.
struct RayWalker {
    RayWalker(const btVector3& f, const btVector3& t, RayCallback& c)
        : from(f), to(t), cb(c), m_lambda_max((t - f).length()) {}

    // The tree walk has already found the ray entering the leaf's box before the nearest
    // hit. A box is tested at once and filtered only if hit (most leaves are misses, and
    // the filter reaches deep into the scene); other shapes are filtered first.
    bool process(const btBroadphaseProxy* proxy) {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3 half =
                static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            // In its own frame the box is axis-aligned, as btRayAabb requires. A rigid transform
            // does not change fractions along the ray, so the result compares directly with
            // m_closestHitFraction.
            const btTransform inverse = pose.inverse();
            btScalar fraction = cb.m_closestHitFraction;
            btVector3 normal(0, 0, 0);
            // A zero normal means the ray starts inside the box: no hit, as for other shapes.
            if (btRayAabb(inverse * from, inverse * to, -half, half, fraction, normal) &&
                !normal.fuzzyZero() && fraction < cb.m_closestHitFraction) {
                // btRayAabb gives the normal pointing into the box.
                btCollisionWorld::LocalRayResult result(object, nullptr, -normal, fraction);
                // No shape info is passed, so ChildOf gives -1. That is right here: a box
                // belonging to a body sits inside its compound and does not reach this branch. The
                // false marks the normal as local, for WorldNormal to turn.
                cb.addSingleResult(result, false);
            }
            return true;
        }
        if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        // Bullet descends into compounds and meshes itself and reports to cb, with the child
        // number in the shape info for a compound.
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), object, shape,
                                        pose, cb);
        return true;
    }

    btVector3 from, to;
    RayCallback& cb;
    btScalar m_lambda_max;  // the ray's length
};

void Walk(btCollisionWorld& world, Vec3 from, Vec3 to, RayCallback& cb) {
    RayWalker walker(ToBt(from), ToBt(to), cb);
    const btVector3 none(0, 0, 0);
    const btScalar length = walker.m_lambda_max;
    // The limit is a function because hits lower it during the walk: on a 100 m ray, a hit at
    // fraction 0.25 cuts the rest to 25 m. The two zero vectors are the swept bounds, since a ray
    // has no thickness.
    TreeWalk::Along(
        world, walker.from, walker.to, none, none, [&] { return cb.m_closestHitFraction * length; },
        [&](btBroadphaseProxy* proxy) { walker.process(proxy); });
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(Vec3 o, Vec3 d, float len, int m, bool t)
        : origin(o), direction(d), length(len), mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QuickAccept(proxy, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        Collider* c = SceneQueries::Accept(r.m_hitCollisionObject,
                                           ChildOf(r.m_hitCollisionObject, r.m_localShapeInfo),
                                           mask, triggers);
        if (!c) return m_closestHitFraction;
        // Bullet reports a convex hit only if it is nearer than this fraction, so each accepted
        // hit may simply replace the last.
        m_closestHitFraction = r.m_hitFraction;
        found = true;
        // Despite its name, m_hitPointLocal is in world space for convex sweeps, so it needs no
        // transform, unlike the normal.
        hit = MakeHit(c, ToVec3(r.m_hitPointLocal),
                      WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorld),
                      r.m_hitFraction * length);
        return r.m_hitFraction;
    }

    Vec3 origin, direction;
    float length;
    int mask;
    bool triggers;
    bool found = false;
    RaycastHit hit;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* s, int m, bool t) : self(s), mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QuickAccept(proxy, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // Contact points may be reported while the surfaces are still apart. A gap above 0 is no
        // overlap; touching at exactly 0 counts.
        if (cp.getDistance() > 0) return 0;
        // The probe can arrive as either of the two objects, so the other object and its child
        // index are both chosen by this test.
        const bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObject* other =
            selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const ObjectTag* tag = TagRules::Of(other);
        const int child = tag && tag->role == TagRole::Body ? (selfFirst ? index1 : index0) : -1;
        if (Collider* c = SceneQueries::Accept(other, child, mask, triggers)) {
            // Two shapes can share several contact points, but a collider is listed once.
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        }
        return 0;
    }

    const btCollisionObject* self;
    int mask;
    bool triggers;
    std::vector<Collider*> found;
};

}  // namespace

void SceneQueries::Sweep(btCollisionWorld& world, const btConvexShape& shape,
                         const btTransform& from, const btTransform& to,
                         btCollisionWorld::ConvexResultCallback& cb) {
    btVector3 shapeMin, shapeMax;
    // The origin is left out, so these bounds are offsets from the moving centre. They are taken
    // once, at the starting rotation, and serve the whole walk.
    shape.getAabb(btTransform(from.getBasis()), shapeMin, shapeMax);
    const btScalar length = (to.getOrigin() - from.getOrigin()).length();
    // A sweep without length has no direction to walk and reports nothing, even if the shape
    // starts in contact.
    if (length <= 0) return;
    TreeWalk::Along(
        world, from.getOrigin(), to.getOrigin(), shapeMin, shapeMax,
        [&] { return cb.m_closestHitFraction * length; },
        [&](btBroadphaseProxy* proxy) {
            if (!cb.needsCollision(proxy)) return;
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            btCollisionWorld::objectQuerySingle(&shape, from, to, object,
                                                object->getCollisionShape(),
                                                object->getWorldTransform(), cb, 0);
        });
}

Collider* SceneQueries::Accept(const btCollisionObject* object, int child, int layerMask,
                               bool hitTriggers) {
    const ObjectTag* tag = TagRules::Of(object);
    if (!tag) return nullptr;
    Collider* c = TagRules::ColliderOf(*tag, child);
    // The layer comes from the collider's own object, not from the tag, because a body's collider
    // can sit on a different object than the body.
    if (!c || !LayerMask::Contains(layerMask, c->Owner().Layer())) return nullptr;
    if (tag->trigger && !hitTriggers) return nullptr;
    return c;
}

bool SceneQueries::Raycast(btCollisionWorld& world, Vec3 origin, Vec3 direction, float maxDistance,
                           int layerMask, bool hitTriggers, RaycastHit& hit) {
    if (!Prepare(direction, maxDistance)) return false;
    RayCallback cb(origin, direction, maxDistance, layerMask, hitTriggers, false);
    Walk(world, origin, origin + direction * maxDistance, cb);
    // On a miss the caller's hit is left as it was.
    if (!cb.hasHit()) return false;
    hit = cb.nearest;
    return true;
}

std::vector<RaycastHit> SceneQueries::RaycastAll(btCollisionWorld& world, Vec3 origin,
                                                 Vec3 direction, float maxDistance, int layerMask,
                                                 bool hitTriggers) {
    std::vector<RaycastHit> out;
    if (!Prepare(direction, maxDistance)) return out;
    RayCallback cb(origin, direction, maxDistance, layerMask, hitTriggers, true);
    Walk(world, origin, origin + direction * maxDistance, cb);
    out = std::move(cb.hits);
    // Hits arrive in the order the tree was walked, not by distance. The stable sort keeps hits at
    // equal distance in the order they were found.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return out;
}

bool SceneQueries::SphereCast(btCollisionWorld& world, Vec3 origin, float radius, Vec3 direction,
                              float maxDistance, int layerMask, bool hitTriggers, RaycastHit& hit) {
    if (!Prepare(direction, maxDistance) || !(radius > 0)) return false;
    btSphereShape sphere(radius);
    SweepCallback cb(origin, direction, maxDistance, layerMask, hitTriggers);
    // The distance in the hit is how far the centre travels, not how far away the contact point
    // lies: a sphere of radius 0.5 sent straight at a wall 3 m away reports about 2.5.
    Sweep(world, sphere, ToBt(origin, kQuatIdentity),
          ToBt(origin + direction * maxDistance, kQuatIdentity), cb);
    if (!cb.found) return false;
    hit = cb.hit;
    return true;
}

std::vector<Collider*> SceneQueries::OverlapSphere(btCollisionWorld& world, Vec3 center,
                                                   float radius, int layerMask, bool hitTriggers) {
    if (!(radius > 0)) return {};
    btSphereShape sphere(radius);
    // The probe is never added to the world, so the query leaves nothing behind. It holds a plain
    // pointer to the sphere, which therefore has to outlive the test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBt(center, kQuatIdentity));
    OverlapCallback cb(&probe, layerMask, hitTriggers);
    world.contactTest(&probe, cb);
    return cb.found;
}

}  // namespace hm
