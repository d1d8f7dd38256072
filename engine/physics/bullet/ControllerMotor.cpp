#include "engine/physics/bullet/ControllerMotor.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/bullet/PhysicsBody.h"
#include "engine/physics/bullet/SceneQueries.h"
#include "engine/physics/bullet/TagRules.h"
#include "engine/scene/SceneObject.h"

namespace hm {
namespace {

// A surface whose normal points along the motion within this is one the capsule leaves or
// grazes: it stops nothing.
constexpr float kLeaving = -1e-3f;
constexpr float kTiny = 1e-6f;
constexpr int kSlideIterations = 4;
// The skin gap is kept along a surface's normal; for surfaces met at a slant flatter than
// this (the cosine between motion and normal) it is kept as if they were this steep.
constexpr float kMinFacing = 0.25f;
// A surface within the skin width plus this counts as touched, metres.
constexpr float kContactSlack = 1e-3f;
// A step attempt is kept only if it gets this much further and higher, metres.
constexpr float kMinStepGain = 1e-3f;
// The surface under an edge contact is probed this far beyond the contact and from this
// height above it, metres.
constexpr float kEdgeProbeInset = 0.02f;
constexpr float kEdgeProbeHeight = 0.05f;
// Gaps this close to the skin width are left alone, metres.
constexpr float kPenetrationTolerance = 5e-3f;

// What may stop or touch the capsule: not its own hierarchy, and only layers the matrix
// pairs with the controller's.
struct CapsuleFilter {
    const btCollisionObject& self;
    const Transform& root;
    const PhysicsSettings& settings;
    int layer;

    bool Proxy(const btBroadphaseProxy* proxy) const {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == &self) return false;
        const ObjectTag* tag = TagRules::Of(object);
        if (!tag) return false;
        if (tag->role == TagRole::Body) {
            return !tag->body->hollow && !tag->owner->GetTransform().IsChildOf(root);
        }
        return Accept(tag->entry ? TagRules::ColliderOf(*tag, -1) : nullptr);
    }
    bool Accept(const Collider* c) const {
        return c && !c->GetTransform().IsChildOf(root) &&
               settings.Collides(layer, c->Owner().Layer());
    }
    Collider* Resolve(const btCollisionObject* object, int child) const {
        const ObjectTag* tag = TagRules::Of(object);
        if (!tag) return nullptr;
        Collider* c = TagRules::ColliderOf(*tag, tag->role == TagRole::Body ? child : -1);
        return Accept(c) ? c : nullptr;
    }
};

struct CapsuleSweep : btCollisionWorld::ConvexResultCallback {
    CapsuleSweep(const CapsuleFilter& f, Vec3 d, std::vector<std::pair<Collider*, float>>& t)
        : filter(f), dir(d), triggers(t) {
        triggers.clear();
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Proxy(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = filter.Resolve(r.m_hitCollisionObject, child);
        if (!c) return m_closestHitFraction;
        const ObjectTag* tag = TagRules::Of(r.m_hitCollisionObject);
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        if (tag->trigger) {
            triggers.emplace_back(c, r.m_hitFraction);
            return m_closestHitFraction;
        }
        const Vec3 normal = Normalized(ToVec3(n));
        if (Dot(normal, dir) > kLeaving) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        hitNormal = normal;
        hitPoint = ToVec3(r.m_hitPointLocal);
        return r.m_hitFraction;
    }

    const CapsuleFilter& filter;
    Vec3 dir;
    Collider* collider = nullptr;
    Vec3 hitNormal{0, 0, 0}, hitPoint{0, 0, 0};
    std::vector<std::pair<Collider*, float>>& triggers;
};

// The face of one collider under a point.
struct SurfaceProbe : btCollisionWorld::RayResultCallback {
    explicit SurfaceProbe(const Collider* c) : target(c) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const ObjectTag* tag = TagRules::Of(r.m_collisionObject);
        const int child = tag && tag->role == TagRole::Body && r.m_localShapeInfo
                              ? r.m_localShapeInfo->m_triangleIndex
                              : -1;
        if (!tag || TagRules::ColliderOf(*tag, child) != target) return m_closestHitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        normal = Normalized(ToVec3(n));
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    const Collider* target;
    Vec3 normal{0, 0, 0};
};

struct PenetrationProbe : btCollisionWorld::ContactResultCallback {
    PenetrationProbe(const CapsuleFilter& f, const btCollisionObject& p) : filter(f), probe(p) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!filter.Proxy(proxy)) return false;
        const ObjectTag* tag =
            TagRules::Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return !tag->trigger;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        const bool selfFirst = w0->getCollisionObject() == &probe;
        const btCollisionObject* other =
            selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        if (!filter.Resolve(other, selfFirst ? index1 : index0)) return 0;
        if (cp.getDistance() < deepest) {
            deepest = cp.getDistance();
            // The normal on B points towards A: it pushes A out.
            push = ToVec3(selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        }
        return 0;
    }

    const CapsuleFilter& filter;
    const btCollisionObject& probe;
    float deepest = 0;  // the smallest distance to anything, metres (negative: overlapping)
    Vec3 push{0, 0, 0};
};

}  // namespace

ControllerMotor::ControllerMotor(btCollisionWorld& world, btCollisionObject& self,
                                 const Transform& root, const PhysicsSettings& settings,
                                 Params params, Scratch& scratch)
    : world_(world),
      self_(self),
      capsule_(*static_cast<const btConvexShape*>(self.getCollisionShape())),
      root_(root),
      settings_(settings),
      params_(params),
      scratch_(scratch),
      cosSlope_(std::cos(Clamp(params.slopeLimit, 0, 90) * kDeg2Rad)) {}

float ControllerMotor::Allowed(const Sweep& s, Vec3 dir, float length) const {
    // Stop where the gap to the surface, along its normal, is the skin width.
    const float facing = std::max(-Dot(dir, s.normal), kMinFacing);
    return Clamp(s.distance - params_.skinWidth / facing, 0, length);
}

ControllerMotor::Sweep ControllerMotor::Cast(Attempt& a, Vec3 from, Vec3 dir, float length) {
    Sweep s;
    // Far enough to see a surface met at a slant, whose skin gap lies further along.
    const float castLength = length + params_.skinWidth / kMinFacing;
    if (castLength <= kTiny) return s;
    const CapsuleFilter filter{self_, root_, settings_, params_.layer};
    CapsuleSweep cb(filter, dir, scratch_.swept);
    SceneQueries::Sweep(world_, capsule_, ToBt(from, kQuatIdentity),
                        ToBt(from + dir * castLength, kQuatIdentity), cb);
    float allowed = length;
    if (cb.collider) {
        s.distance = cb.m_closestHitFraction * castLength;
        s.point = cb.hitPoint;
        s.normal = cb.hitNormal;
        s.collider = cb.collider;
        allowed = Allowed(s, dir, length);
        // Still further than the skin width from it after the whole move: no contact.
        const float facing = std::max(-Dot(dir, s.normal), kMinFacing);
        s.hit =
            allowed < length || (s.distance - length) * facing <= params_.skinWidth + kContactSlack;
    }
    for (const auto& [c, fraction] : cb.triggers) {
        const float at = fraction * castLength;
        if (at <= allowed + kContactSlack) a.triggers.emplace_back(c, a.travelled + at);
    }
    a.pos += dir * allowed;
    a.travelled += allowed;
    return s;
}

void ControllerMotor::Record(Attempt& a, const Sweep& s) {
    a.contacts.push_back({s.collider, s.point, s.normal, a.travelled});
}

void ControllerMotor::Slide(Attempt& a, Vec3 horizontal) {
    const float total = Magnitude(horizontal);
    if (total <= kTiny) return;
    const Vec3 first = horizontal / total;
    Vec3 remaining = horizontal;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = Magnitude(remaining);
        if (length <= kTiny) break;
        const Vec3 dir = remaining / length;
        const Vec3 before = a.pos;
        const Sweep s = Cast(a, a.pos, dir, length);
        if (!s.hit) break;
        Record(a, s);
        const Vec3 rest = dir * (length - Distance(before, a.pos));
        Vec3 slide;
        if (s.normal.y >= cosSlope_) {
            slide = ProjectOnPlane(rest, s.normal);  // walkable: follow the slope up
        } else {
            a.flags |= s.normal.y <= -cosSlope_ ? CollisionFlags::Above : CollisionFlags::Sides;
            Vec3 wall(s.normal.x, 0, s.normal.z);
            const float l = Magnitude(wall);
            if (l <= kTiny) break;
            slide = ProjectOnPlane(rest, wall / l);
            slide.y = 0;
        }
        // Never let a slide turn back against the motion asked for.
        if (Dot(slide, first) <= kTiny) break;
        remaining = slide;
    }
}

void ControllerMotor::Descend(Attempt& a, float distance, bool reportBelow) {
    Vec3 dir(0, -1, 0);
    float remaining = distance;
    for (int i = 0; i < kSlideIterations; ++i) {
        const Vec3 before = a.pos;
        const Sweep s = Cast(a, a.pos, dir, remaining);
        if (!s.hit) break;
        Record(a, s);
        if (StandsOn(s)) {
            if (reportBelow) a.flags |= CollisionFlags::Below;
            break;
        }
        // Too steep to stand on: slide down along it.
        a.flags |= CollisionFlags::Sides;
        const Vec3 slide = ProjectOnPlane(dir * (remaining - Distance(before, a.pos)), s.normal);
        remaining = Magnitude(slide);
        if (remaining <= kTiny) break;
        dir = slide / remaining;
    }
}

bool ControllerMotor::StandsOn(const Sweep& s) const {
    if (s.normal.y >= cosSlope_) return true;
    // The round bottom meets the edge of a step or ledge at a slant; what counts is the
    // surface just beyond the edge, under the contact.
    Vec3 into(-s.normal.x, 0, -s.normal.z);
    const float l = Magnitude(into);
    if (s.normal.y <= 0 || l <= kTiny) return false;
    into /= l;
    // Only an edge no higher than a step counts: the capsule does not hang on taller ones.
    if (s.point.y > startFeet_ + params_.stepOffset + params_.skinWidth) return false;
    const Vec3 from = s.point + into * kEdgeProbeInset + Vec3(0, kEdgeProbeHeight, 0);
    const Vec3 to = from - Vec3(0, 2 * kEdgeProbeHeight, 0);
    SurfaceProbe probe(s.collider);
    world_.rayTest(ToBt(from), ToBt(to), probe);
    return probe.hasHit() && probe.normal.y >= cosSlope_;
}

void ControllerMotor::Run(Attempt& a, Vec3 start, Vec3 motion, float stepUp, bool reportBelow) {
    a.pos = start;
    a.flags = CollisionFlags::None;
    a.contacts.clear();
    a.triggers.clear();
    a.travelled = 0;
    a.lifted = 0;
    const float up = std::max(motion.y, 0.0f);
    const float down = std::max(-motion.y, 0.0f);
    if (up + stepUp > 0) {
        const Vec3 before = a.pos;
        const Sweep s = Cast(a, a.pos, Vec3(0, 1, 0), up + stepUp);
        if (s.hit) {
            Record(a, s);
            if (up > 0 && s.distance <= up + params_.skinWidth) a.flags |= CollisionFlags::Above;
        }
        a.lifted = std::max(0.0f, a.pos.y - before.y - up);
    }
    Slide(a, Vec3(motion.x, 0, motion.z));
    if (reportBelow || a.lifted > 0) Descend(a, down + a.lifted, reportBelow);
}

Vec3 ControllerMotor::Depenetrate(Vec3 center) {
    // The capsule keeps a skin width from everything. Closer (placed there, or something
    // moved into it), it is pushed back out to the full skin width. Bullet
    // finds contacts only where bounding boxes overlap, so the probe is the capsule grown by
    // the skin width.
    const float keep = params_.skinWidth;
    const auto& capsule = static_cast<const btCapsuleShape&>(capsule_);
    btCapsuleShape grown(capsule.getRadius() + keep, 2 * capsule.getHalfHeight());
    btCollisionObject probeObject;
    probeObject.setCollisionShape(&grown);
    const CapsuleFilter filter{self_, root_, settings_, params_.layer};
    Vec3 pos = center;
    for (int i = 0; i < kSlideIterations; ++i) {
        probeObject.setWorldTransform(ToBt(pos, kQuatIdentity));
        PenetrationProbe probe(filter, probeObject);
        world_.contactTest(&probeObject, probe);
        if (probe.deepest > -kPenetrationTolerance) break;
        pos += probe.push * -probe.deepest;
    }
    return pos;
}

const ControllerMotor::Result& ControllerMotor::Move(Vec3 start, Vec3 motion, bool wasGrounded) {
    const Vec3 from = Depenetrate(start);
    const auto& capsule = static_cast<const btCapsuleShape&>(capsule_);
    startFeet_ = from.y - capsule.getHalfHeight() - capsule.getRadius();
    const bool reportBelow = motion.y <= 0;
    Attempt* a = &scratch_.tries[0];
    Run(*a, from, motion, 0, reportBelow);
    const Vec3 horizontal(motion.x, 0, motion.z);
    const float length = Magnitude(horizontal);
    // Blocked at the side while standing: try again lifted by the step offset, and keep
    // that if it lands on walkable ground further along.
    if (wasGrounded && params_.stepOffset > 0 && length > kTiny &&
        HasAny(a->flags, CollisionFlags::Sides)) {
        Attempt& b = scratch_.tries[1];
        Run(b, from, motion, params_.stepOffset, reportBelow);
        const Vec3 dir = horizontal / length;
        const bool further = Dot(b.pos - from, dir) > Dot(a->pos - from, dir) + kMinStepGain;
        if (HasAny(b.flags, CollisionFlags::Below) && further &&
            b.pos.y > a->pos.y + kMinStepGain) {
            a = &b;
        }
    }
    Result& r = scratch_.result;
    r.end = a->pos;
    r.flags = a->flags;
    r.contacts.assign(a->contacts.begin(), a->contacts.end());
    r.triggers.clear();
    for (const auto& [c, at] : a->triggers) {
        if (std::find(r.triggers.begin(), r.triggers.end(), c) == r.triggers.end())
            r.triggers.push_back(c);
    }
    return r;
}

}  // namespace hm
