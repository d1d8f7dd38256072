/*
 * Gives a body one random shove each time its object is switched on, drawing from the shared
 * PlatformRandom generator.
 */
#include "game/events/ForceOnEnable.h"

#include "game/events/PlatformRandom.h"

namespace game {

HM_REGISTER_TYPE(ForceOnEnable)

void ForceOnEnable::Reflect(hm::TypeBuilder<ForceOnEnable>& type) {
    type.Describe(
        "When switched on: makes a rigid body dynamic and pushes it up and along +x and +z in "
        "random proportions, with a spin about this object's up.");
    type.Field("m_Force", &ForceOnEnable::m_Force,
               "Impulse per axis for a proportion of 1 (proportions are below 0.9), N s.");
    type.Field("m_Object", &ForceOnEnable::m_Object, "The body pushed.").Required();
    type.Field("m_DeactivateSelf", &ForceOnEnable::m_DeactivateSelf,
               "Deactivate its own object after pushing.");
}

void ForceOnEnable::OnEnable() {
    // Drawn as separate statements to fix the order x, y, z, and drawn even without a body, so the
    // shared sequence advances by three either way.
    const float x = PlatformRandom::Range(0.0f, kMaxProportion);
    const float y = PlatformRandom::Range(0.0f, kMaxProportion);
    const float z = PlatformRandom::Range(0.0f, kMaxProportion);
    if (hm::Rigidbody* body = m_Object.Get()) {
        // Cleared before the pushes, since a kinematic body doesn't respond to forces.
        body->isKinematic = false;
        // With m_Force 8, draws of 0.5, 0.25 and 0.75 give an impulse of (4, 2, 6).
        body->AddForce(hm::Vec3(x, y, z) * m_Force, hm::ForceMode::Impulse);
        body->AddTorque(hm::Normalized(GetTransform().Up()), hm::ForceMode::Impulse);
    }
    if (m_DeactivateSelf) Owner().SetActive(false);
}

}  // namespace game
