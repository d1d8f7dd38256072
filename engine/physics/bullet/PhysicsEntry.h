#pragma once
// One collider in the simulation. Private to engine/physics.
#include <memory>

#include "engine/physics/bullet/ObjectTag.h"
#include "engine/physics/bullet/ShapeFactory.h"

namespace hm {

class Collider;
class Transform;

struct PhysicsEntry {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;
    size_t index = 0;  // in BulletScene's list
    ObjectTag tag;
    bool built = false;
    bool pending = false;  // waiting to be built
    bool dirty = false;    // a field was set since the last step
    bool watched = false;  // compared at every step (see Collider::ComparedEachStep)
    // Places in BulletScene's pending, dirty and watched lists while listed there.
    size_t pendingSlot = 0, dirtySlot = 0, watchedSlot = 0;

    // What the simulation was built from, to notice changes.
    ColliderShape shape;
    Vec3 scale{1, 1, 1};
    bool detect = true;  // a controller's detectCollisions
    const Transform* parent = nullptr;
    uint64_t syncedVersion = 0;

    BuiltShape bt;
    // Colliders of a body are children of its compound shape; the rest have their own object.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    bool isPart = false;
    int childIndex = -1;
    btTransform partPose = btTransform::getIdentity();  // relative to the body's object, unscaled
    bool warned = false;                                // the shape's problem was logged

    PhysicsBody* Body() const { return tag.body; }
};

}  // namespace hm
