#pragma once
// Which collision objects may meet, and which collider a contact or hit stands for.
// Private to engine/physics.
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/ObjectTag.h"

namespace hm {

class Collider;
struct PhysicsSettings;

class TagRules {
public:
    static const ObjectTag* Of(const btCollisionObject* object) {
        return object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
    }
    // The collider behind a hit on `tag`; `child` is the compound child of a body.
    static Collider* ColliderOf(const ObjectTag& tag, int child);
    // Whether the simulation pairs the two: the layer matrix allows it, they are not parts of
    // one body, and something moves (a trigger needs a body or a controller on either side,
    // a contact a dynamic body).
    static bool PairAllowed(const ObjectTag& a, const ObjectTag& b,
                            const PhysicsSettings& settings);
};

}  // namespace hm
