#pragma once
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// Switches objects, runs an event list and shows a dialog line when the player walks in;
// optionally undoes the switching some seconds later (when it is not once-only).
class TriggerActivator : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    hm::EventList EnterEvents;
    std::string m_MessageText;      // language key of a dialog line; empty for none
    float m_InvertInSeconds = 0;    // above 1e-4: undo the switching this long after entry
    bool m_IsOnceActivator = true;  // deactivate the volume's own object after acting
    hm::RoutineHandle coroutine;

    void OnTriggerEnter(hm::Collider& other) override;
    // The entry effects; event lists may call it too.
    void Run();
    // Undoes the switching.
    void Stop();

    static void Reflect(hm::TypeBuilder<TriggerActivator>& type);

private:
    hm::Routine CStop();
};

}  // namespace game
