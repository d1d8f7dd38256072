/*
 * Passes calls on to the PhysicsWorld service of the given world; it keeps no state of its own.
 */
#include "engine/physics/Physics.h"

#include "engine/scene/World.h"

namespace hm {

PhysicsWorld& Physics::Of(World& world) {
    return world.Service<PhysicsWorld>();
}

bool Physics::Raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                      RaycastHit& hit, QueryTriggers triggers) {
    return Of(world).Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

}  // namespace hm
