/*
 * Turns clicks into calls of an event list and drops those that follow the last accepted one too
 * soon.
 */
#include "game/objects/ObjectInvokeEvent.h"

#include "engine/physics/RaycastHit.h"

namespace game {

HM_REGISTER_TYPE(ObjectInvokeEvent)

void ObjectInvokeEvent::Reflect(hm::TypeBuilder<ObjectInvokeEvent>& type) {
    type.Describe("A button that invokes an event list, with a minimum time between clicks.");
    type.Field("m_Icon", &ObjectInvokeEvent::m_Icon, "Icon shown while aimed at");
    type.Field("EnterEvents", &ObjectInvokeEvent::EnterEvents, "Invoked on an accepted click");
    type.Field("m_TimeOut", &ObjectInvokeEvent::m_TimeOut,
               "Minimum scaled seconds between two accepted clicks");
    type.State("lastClick", &ObjectInvokeEvent::lastClick,
               "Scaled time of the last accepted click, seconds");
    type.OperationFn(
        "Click", [](ObjectInvokeEvent& o) { o.Click(hm::RaycastHit{}); },
        "Acts as a click of the player");
}

void ObjectInvokeEvent::Click(const hm::RaycastHit& /*hit*/) {
    const float t = GetTime().TimeSinceStart();
    // The comparison is strict: with m_TimeOut 2 and a click accepted at 10, one at 12 is dropped
    // and one at 12.1 passes. A dropped click leaves lastClick alone, so it does not prolong the
    // wait.
    if (t - lastClick > m_TimeOut) {
        // Stored before the events run, so an event that clicks this button again at the same
        // scaled time is dropped instead of recursing.
        lastClick = t;
        EnterEvents.Invoke();
    }
}

}  // namespace game
