#pragma once
// Ray casts, sphere sweeps and overlap tests on the Bullet world, filtered by layer mask
// and trigger rule. Private to engine/physics.
#include <vector>

#include "engine/physics/RaycastHit.h"
#include "engine/physics/bullet/BulletMath.h"

namespace hm {

class Collider;

class SceneQueries {
public:
    // Longest ray or sweep, metres; longer ones (and infinite ones) are cut to it.
    static constexpr float kMaxDistance = 10000;

    static bool Raycast(btCollisionWorld& world, Vec3 origin, Vec3 direction, float maxDistance,
                        int layerMask, bool hitTriggers, RaycastHit& hit);
    static std::vector<RaycastHit> RaycastAll(btCollisionWorld& world, Vec3 origin, Vec3 direction,
                                              float maxDistance, int layerMask, bool hitTriggers);
    static bool SphereCast(btCollisionWorld& world, Vec3 origin, float radius, Vec3 direction,
                           float maxDistance, int layerMask, bool hitTriggers, RaycastHit& hit);
    static std::vector<Collider*> OverlapSphere(btCollisionWorld& world, Vec3 center, float radius,
                                                int layerMask, bool hitTriggers);

    // Bullet's convex sweep, with the broadphase walked by TreeWalk.
    static void Sweep(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                      const btTransform& to, btCollisionWorld::ConvexResultCallback& cb);
    // The collider behind a query result if it passes the mask and trigger rule, else null.
    static Collider* Accept(const btCollisionObject* object, int child, int layerMask,
                            bool hitTriggers);
};

}  // namespace hm
