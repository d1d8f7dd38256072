/*
 * Limits two per-step passes of Bullet's world to the bodies that need them: damping and pose
 * prediction to active dynamic ones, saving of kinematic state to kinematic ones not asleep.
 */
#include "engine/physics/bullet/DynamicsWorld.h"

namespace hm {

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
        // The integration and the velocities are the solver's; here only the prediction.
        body->applyDamping(timeStep);
        // The prediction goes into the interpolation transform; the body's world transform stays
        // as it was.
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

}  // namespace hm
