#pragma once
// Private to engine/physics.
#include "engine/physics/bullet/BulletMath.h"

namespace hm {

struct PhysicsSettings;

// Bullet's broadphase asks this before it pairs two objects.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsSettings& settings) : settings_(settings) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    const PhysicsSettings& settings_;
};

}  // namespace hm
