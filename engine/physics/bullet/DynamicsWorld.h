#pragma once
// Bullet's discrete dynamics world, with the per-step passes over every body that matter
// only for awake ones (or kinematic ones) limited to those. Private to engine/physics.
#include <btBulletDynamicsCommon.h>

namespace hm {

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    // Bullet damps and predicts every non-static body, asleep or not. A sleeping body has
    // no velocity and, as our bodies carry no damping of Bullet's, keeps it; its predicted
    // pose is read only after it wakes, when the step predicts it again.
    void predictUnconstraintMotion(btScalar timeStep) override;
    // Bullet looks for kinematic bodies among all collision objects, static geometry too.
    // Ours are taken out and added again whenever they turn kinematic, so every kinematic
    // one is among the non-static bodies.
    void saveKinematicState(btScalar timeStep) override;
};

}  // namespace hm
