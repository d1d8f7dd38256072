/*
 * Turns an object in fixed steps and switches another one according to the angle reached. Click
 * starts the CRotation routine, which spreads the turn over physics steps and then compares
 * RoundedAngle with m_TargetAngle. Start makes the same comparison for the initial pose. Click and
 * the routine share isBusy and angle, so one turn has to end before the next click is accepted.
 */
#include "game/objects/ObjectMirror.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"

namespace game {

HM_REGISTER_TYPE(ObjectMirror)

void ObjectMirror::Reflect(hm::TypeBuilder<ObjectMirror>& type) {
    type.Describe("A mirror turned 45 degrees per click; right at its target angle.");
    type.Field("m_ActiveObject", &ObjectMirror::m_ActiveObject,
               "Active exactly while the mirror stands at the target angle");
    type.Field("m_ClickSound", &ObjectMirror::m_ClickSound, "Played on each accepted click");
    type.Field("m_TargetAngle", &ObjectMirror::m_TargetAngle,
               "Local Euler y at which the mirror is right, whole degrees 0 to 359");
    type.Field("m_Direction", &ObjectMirror::m_Direction, "Local axis of the turns");
    type.State("isBusy", &ObjectMirror::isBusy, "A turn is running");
    type.State("angle", &ObjectMirror::angle, "Degrees turned in the current turn");
    type.OperationFn(
        "Click", [](ObjectMirror& o) { o.Click(hm::RaycastHit{}); },
        "Acts as a click of the player");
}

int ObjectMirror::RoundedAngle() const {
    // Euler angles read back lie in [0, 360); a hair below 360 rounds to 360, which is 0.
    const int rounded = static_cast<int>(hm::RoundHalfEven(GetTransform().LocalEulerAngles().y));
    return rounded % 360;
}

void ObjectMirror::Start() {
    const int axis = static_cast<int>(m_Direction);
    // CRotation uses m_Direction as an index into a three-component vector, so a value outside 0
    // to 2 must not stay in the field.
    if (axis < 0 || axis > 2) {
        hm::Log::Error(Owner().Path() + ": ObjectMirror.m_Direction " + std::to_string(axis) +
                       " is not X (0), Y (1) or Z (2); Y stands in");
        m_Direction = TDirection::Y;
    }
    if (hm::SceneObject* target = m_ActiveObject.Get()) {
        target->SetActive(static_cast<float>(RoundedAngle()) == m_TargetAngle);
    }
}

void ObjectMirror::Click(const hm::RaycastHit& /*hit*/) {
    if (!Enabled() || isBusy) return;
    hm::Log::Info("ObjectMirror.Click();");
    if (m_ClickSound) GameManager::PlaySoundAtPosition(m_ClickSound, 1, GetTransform().Position());
    // Must come before the routine starts: a finished turn leaves angle at 45, and with that value
    // the loop in CRotation would end without turning.
    angle = 0;
    isBusy = true;
    StartRoutine(CRotation());
}

hm::Routine ObjectMirror::CRotation() {
    hm::Vec3 axis{0, 0, 0};
    axis[static_cast<int>(m_Direction)] = 1;
    // 45 / 3 gives 15 passes. Both constants and all their partial sums are exact in float, so the
    // loop ends at 45 without overshoot; a step that does not divide the turn would go past it.
    while (angle < kTurnPerClick) {
        GetTransform().Rotate(axis * kTurnPerStep, hm::Space::Self);
        angle += kTurnPerStep;
        // The wait also follows the last step, so the angle is checked one physics step after the
        // final rotation.
        co_await hm::Wait::FixedStep();
    }
    // Until here m_ActiveObject has kept the state it had before the turn; angles passed on the
    // way do not switch it.
    const int rounded = RoundedAngle();
    hm::Log::Info(std::to_string(rounded));
    if (static_cast<float>(rounded) == m_TargetAngle) {
        hm::Log::Info("ObjectMirror.Complete()");
        if (hm::SceneObject* target = m_ActiveObject.Get()) target->SetActive(true);
    } else if (hm::SceneObject* target = m_ActiveObject.Get()) {
        target->SetActive(false);
    }
    isBusy = false;
}

}  // namespace game
