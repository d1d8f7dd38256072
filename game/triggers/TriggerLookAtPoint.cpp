/*
 * Runs a timed camera sequence. Run takes control from the player, stores the goal rotation and
 * start time, and starts CRun, which calls Step once a frame. Step turns the camera, and once it
 * is there narrows the field of view and fires the events. When the time is up CRun calls Stop,
 * which hands the view back to the player and fires the events if Step has not. They share the
 * flag runEvents to know whether the events are still due.
 */
#include "game/triggers/TriggerLookAtPoint.h"

#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/core/Utils.h"
#include "game/player/PlayerController.h"
#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerLookAtPoint)

void TriggerLookAtPoint::Reflect(hm::TypeBuilder<TriggerLookAtPoint>& type) {
    type.Describe(
        "Turns the player's camera to a point, zooms in while it stays, fires its events on "
        "arrival and gives control back after m_Duration.");
    type.Field("m_Point", &TriggerLookAtPoint::m_Point, "The point to look at.").Required();
    type.Field("m_Duration", &TriggerLookAtPoint::m_Duration, "Length of the sequence, s.");
    type.Field("m_IsOnceActivator", &TriggerLookAtPoint::m_IsOnceActivator,
               "Deactivate the volume's own object at the end.");
    type.Field("m_ActivateObject", &TriggerLookAtPoint::m_ActivateObject,
               "Activated when the events fire.");
    type.Field("m_DeActivateObject", &TriggerLookAtPoint::m_DeActivateObject,
               "Deactivated when the events fire.");
    type.Field("EnterEvents", &TriggerLookAtPoint::EnterEvents,
               "Invoked when the camera has arrived, or at the end at the latest.");
    type.State("TargetRotation", &TriggerLookAtPoint::TargetRotation,
               "The camera's goal rotation, computed at the start.");
    type.State("runTime", &TriggerLookAtPoint::runTime, "Scaled time at the start, s.");
    type.State("runEvents", &TriggerLookAtPoint::runEvents, "The events fired in this run.");
    type.State("startFOV", &TriggerLookAtPoint::startFOV,
               "Field of view at the start, restored at the end, degrees.");
    type.Operation("Run", &TriggerLookAtPoint::Run, "Starts the sequence.");
    type.Operation("Stop", &TriggerLookAtPoint::Stop, "Ends it and gives control back.");
    type.Operation("RunEvents", &TriggerLookAtPoint::RunEvents,
                   "Switches the objects and invokes EnterEvents.");
}

void TriggerLookAtPoint::OnTriggerEnter(hm::Collider& other) {
    if (!TriggerRules::GuardedPlayerEntry(*this, other)) return;
    Run();
}

void TriggerLookAtPoint::Run() {
    PlayerController* player = PlayerController::Instance.Get();
    hm::Camera* camera = player ? player->PlayerCamera() : nullptr;
    if (!camera) return;
    startFOV = camera->fieldOfView;
    player->ActiveOff();
    // The goal is computed once from the present positions, so a point that moves later is not
    // followed.
    const hm::Vec3 eye = camera->GetTransform().Position();
    const hm::SceneObject* point = m_Point.Get();
    // Without a point the camera keeps its own rotation: it has arrived at once.
    TargetRotation = point ? hm::LookRotation(point->GetTransform().Position() - eye, hm::kVecUp)
                           : camera->GetTransform().Rotation();
    runTime = GetTime().TimeSinceStart();
    runEvents = false;
    // A repeat while a run is still going starts over from the current view.
    StopRoutine(coroutine);
    coroutine = StartRoutine(CRun());
}

hm::Routine TriggerLookAtPoint::CRun() {
    // The first pass only checks the time, so a run with m_Duration 0 ends without turning and its
    // events fire from Stop.
    for (bool first = true;; first = false) {
        if (!first) Step();
        if (GetTime().TimeSinceStart() - runTime >= m_Duration) {
            Stop();
            co_return;
        }
        co_await hm::Wait::EndOfFrame();
    }
}

void TriggerLookAtPoint::Step() {
    PlayerController* player = PlayerController::Instance.Get();
    hm::Camera* camera = player ? player->PlayerCamera() : nullptr;
    if (!camera) return;
    hm::Transform& view = camera->GetTransform();
    const float dt = GetTime().DeltaTime();
    if (!Utils::IsLerpStop(view.EulerAngles(), hm::QuatToEuler(TargetRotation))) {
        // At 0.02 s a frame this closes 0.13 of the remaining angle: 90 degrees become 78.3. The
        // steps shrink with the gap, so IsLerpStop decides when the camera counts as arrived.
        view.SetRotation(hm::Slerp(view.Rotation(), TargetRotation, dt * ROTATION_SPEED));
        return;
    }
    // A slow zoom of a degree per second while the camera stays on the point.
    camera->fieldOfView -= dt;
    if (!runEvents) RunEvents();
}

void TriggerLookAtPoint::Stop() {
    PlayerController* player = PlayerController::Instance.Get();
    // Without a camera the hand-back is skipped, but the routine, the events and the once-only
    // switch are still dealt with.
    if (hm::Camera* camera = player ? player->PlayerCamera() : nullptr) {
        camera->fieldOfView = startFOV;
        // Brings the angle into the range -180 to 180: 350 becomes -10, while 20 stays 20. Axis.y
        // takes it over so the player's look goes on from this pitch.
        float pitch = std::fmod(camera->GetTransform().LocalEulerAngles().x, 360.0f);
        if (pitch > 180) pitch -= 360;
        player->Axis.y = pitch;
        if (hm::CharacterController* body = player->PlayerCharacterController()) {
            // Read before the body turns, because turning the body also changes the camera's world
            // rotation.
            const float yaw = camera->GetTransform().EulerAngles().y;
            body->GetTransform().SetRotation(hm::EulerToQuat({0, yaw, 0}));
            // The body now carries the yaw: the camera keeps only the pitch, as the look
            // sets it, so the view stays where it was.
            camera->GetTransform().SetLocalRotation(hm::EulerToQuat({pitch, 0, 0}));
        }
        player->ActiveOn();
    }
    // Also when called from the routine itself: it ends when it next suspends.
    StopRoutine(coroutine);
    coroutine = {};
    // Covers a run that ended before the camera arrived, for example when m_Duration is shorter
    // than the turn. It comes before the volume is switched off.
    if (!runEvents) RunEvents();
    if (m_IsOnceActivator) Owner().SetActive(false);
}

void TriggerLookAtPoint::RunEvents() {
    if (auto* o = m_ActivateObject.Get()) o->SetActive(true);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(false);
    EnterEvents.Invoke();
    runEvents = true;
}

}  // namespace game
