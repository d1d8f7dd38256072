/*
 * Turns the controller's horizontal speed into walked distance and, each time a step length is
 * used up on the ground, invokes OnStep and starts a short dip of the head. Update does this every
 * frame with the dip height and length that SetSpeed last stored, then smooths the head towards
 * its target height and moves the hands point with it. It does nothing until Start has found both
 * the controller and the player. Peck and Shake work apart from the bobbing: they share one
 * Animation component and obey the camera shake setting.
 */
#include "game/player/PlayerHeadBob.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"

namespace game {

HM_REGISTER_TYPE(PlayerHeadBob)

void PlayerHeadBob::Reflect(hm::TypeBuilder<PlayerHeadBob>& type) {
    type.Describe("Bobs the player's head as it walks, announces footsteps, pecks and shakes.");
    type.Field("m_HandsPoint", &PlayerHeadBob::m_HandsPoint, "Moved with the head; may be unset");
    type.Field("m_Shake", &PlayerHeadBob::m_Shake, "Shake clip");
    type.Field("m_Peck", &PlayerHeadBob::m_Peck, "Peck clip: a hit or a healing");
    type.Field("headSmoothing", &PlayerHeadBob::headSmoothing,
               "Smoothing time of the head height, s");
    type.Field("bobAfterDistance", &PlayerHeadBob::bobAfterDistance, "Step length, m");
    type.Field("OnStep", &PlayerHeadBob::OnStep, "Called at every step");
    type.State("startY", &PlayerHeadBob::startY, "Resting local height of the head, m");
    type.State("ySmoothVelo", &PlayerHeadBob::ySmoothVelo);
    type.State("bobDistance", &PlayerHeadBob::bobDistance, "Metres left until the next step");
    type.State("bobTime", &PlayerHeadBob::bobTime, "Seconds left of the current dip");
    type.State("bobHeight", &PlayerHeadBob::bobHeight, "Height change during a dip, m");
    type.State("bobDuration", &PlayerHeadBob::bobDuration, "Length of a dip, s");
    type.State("_speed", &PlayerHeadBob::_speed, "Speed the dip was set for, m/s");
    type.Operation("SetSpeed", &PlayerHeadBob::SetSpeed, "m/s");
    type.Operation("Peck", &PlayerHeadBob::Peck);
    type.Operation("Shake", &PlayerHeadBob::Shake, "Seconds");
}

// The player is looked up on the object that holds the controller, so without a controller both
// references stay empty and Update returns at once.
void PlayerHeadBob::Start() {
    m_CharacterController = GetComponentInParent<hm::CharacterController>();
    if (hm::CharacterController* controller = m_CharacterController.Get()) {
        m_PlayerController = controller->Owner().GetComponent<PlayerController>();
    }
    m_Animation = GetComponent<hm::Animation>();
}

// Faster walking gives deeper and shorter dips: 3 m/s gives -0.11 m for 0.2 s, 6 m/s gives -0.2 m
// for 0.1 s. A dip therefore spans 0.6 m of walking at either speed.
void PlayerHeadBob::SetSpeed(float s) {
    if (s == _speed) return;
    bobHeight = -0.03f * s - 0.02f;
    bobDuration = 0.6f / s;
    _speed = s;
}

void PlayerHeadBob::Peck() {
    if (!GameManager::GameSettings.camerashake) return;
    hm::Animation* animation = m_Animation.Get();
    if (!animation || !m_Peck) return;
    // A peck already playing is not restarted, but a running shake is replaced by it.
    if (animation->Clip() == m_Peck && animation->IsPlaying()) return;
    animation->SetClip(m_Peck);
    animation->Play();
}

void PlayerHeadBob::Shake(float duration) {
    if (!GameManager::GameSettings.camerashake) return;
    hm::Animation* animation = m_Animation.Get();
    // Unlike a peck, a shake gives way to whatever clip is already playing.
    if (!animation || !m_Shake || animation->IsPlaying()) return;
    animation->SetClip(m_Shake);
    animation->Play();
    // The timer of an earlier shake may still be waiting after its clip has ended, and would cut
    // the new shake short.
    StopRoutine(coroutine);
    coroutine = StartRoutine(CShakeStop(duration));
}

hm::Routine PlayerHeadBob::CShakeStop(float duration) {
    co_await hm::Wait::Seconds(duration);
    // The reference is resolved again after the wait, because the component may be gone by then.
    if (hm::Animation* animation = m_Animation.Get()) animation->Stop();
}

void PlayerHeadBob::Update() {
    const PlayerController* player = m_PlayerController.Get();
    const hm::CharacterController* controller = m_CharacterController.Get();
    const float dt = GetTime().DeltaTime();
    // While the player is not in control the head stays where it is; so it does while
    // time stands still.
    if (!player || !player->IsActive || !controller || dt <= 0) return;
    // Taken anew each frame so that the head follows a change of the controller's height: a height
    // of 1.8 m puts it at 1.7 m.
    startY = controller->height - 0.1f;
    const hm::Vec3 velocity = controller->velocity();
    const float v = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    // Standing rearms the short first distance, so a step sounds 0.4 m after setting off and not a
    // full step length later.
    if (v < THRESHOLD_SPEED) bobDistance = FIRST_STEP_DISTANCE;
    bobDistance -= v * dt;
    bobTime -= dt;
    // Distance also runs down in the air; the step it owes is then announced in the first grounded
    // frame.
    if (bobDistance < 0 && controller->isGrounded()) {
        OnStep.Invoke();
        bobDistance = bobAfterDistance;
        bobTime = bobDuration;
    }
    // Without head bob (a comfort setting) the steps are still announced, but the head
    // keeps its height.
    float a = 0;
    if (GameManager::GameSettings.headbob) {
        // Rising lifts the head and falling lowers it: 2 m/s upwards adds 0.07 m, 10 m/s downwards
        // takes off 0.35 m.
        a = velocity.y * 0.035f;
        if (bobTime > 0) a += bobHeight;
    }
    a = std::clamp(a, -1.0f, 0.1f);
    hm::Transform& head = GetTransform();
    const hm::Vec3 local = head.LocalPosition();
    const float y = hm::SmoothDamp(local.y, startY + a, ySmoothVelo, headSmoothing, dt);
    // A NaN written to the transform would come back through local.y in the next frame.
    if (std::isnan(y)) return;
    head.SetLocalPosition({local.x, y, local.z});
    if (hm::SceneObject* hands = m_HandsPoint.Get()) {
        hm::Transform& t = hands->GetTransform();
        const hm::Vec3 h = t.LocalPosition();
        // The hands follow only a twentieth of the head's height: a head at 1.7 m puts them at
        // -0.315 m.
        t.SetLocalPosition({h.x, y * 0.05f + HANDS_OFFSET, h.z});
    }
}

}  // namespace game
