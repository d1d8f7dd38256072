#pragma once
#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// Takes the camera from the player for a scripted moment: the camera turns smoothly to a
// point, then zooms in slowly while it stays on it; the events fire once it has arrived (or
// at the end at the latest), and after m_Duration the player gets control back looking
// where the camera looked, with the field of view it had before.
class TriggerLookAtPoint : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_Point;  // the point to look at
    float m_Duration = 10;             // length of the sequence, s
    bool m_IsOnceActivator = true;     // deactivate the volume's own object at the end
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    hm::EventList EnterEvents;
    hm::Quat TargetRotation{1, 0, 0, 0};  // the camera's goal, computed at the start
    hm::RoutineHandle coroutine;
    float runTime = -1;      // scaled time at the start of the sequence
    bool runEvents = false;  // the events have fired in this run
    float startFOV = 60;     // restored at the end, degrees

    // Fraction per second of the remaining rotation: an exponential approach.
    static constexpr float ROTATION_SPEED = 6.5f;

    void OnTriggerEnter(hm::Collider& other) override;
    // Starts the sequence; event lists may start one without the volume.
    void Run();
    // Ends the sequence and gives control back.
    void Stop();
    // Switches the objects, invokes EnterEvents and marks the events fired.
    void RunEvents();

    static void Reflect(hm::TypeBuilder<TriggerLookAtPoint>& type);

private:
    hm::Routine CRun();
    // One later step of CRun: turn, or zoom once there.
    void Step();
};

}  // namespace game
