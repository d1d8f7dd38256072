#pragma once
#include "engine/physics/PhysicsWorld.h"

namespace hm {

class World;

// Shortcuts for code that holds a world rather than its physics.
class Physics {
public:
    // The world's physics; the application installs one in every world.
    static PhysicsWorld& Of(World& world);
    static bool Raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                        RaycastHit& hit, QueryTriggers triggers = QueryTriggers::UseGlobal);
};

}  // namespace hm
