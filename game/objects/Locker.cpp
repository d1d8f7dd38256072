/*
 * Disables a door component for as long as its own object is on, after a short delay.
 */
#include "game/objects/Locker.h"

namespace game {

HM_REGISTER_TYPE(Locker)

void Locker::Reflect(hm::TypeBuilder<Locker>& type) {
    type.Describe("Holds a door shut while its object is active.");
    type.Field("m_Door", &Locker::m_Door, "The door held");
    type.Field("m_RunOpen", &Locker::m_RunOpen, "Open the door when the locker is disabled");
}

void Locker::OnEnable() {
    // Drops a wait left from an earlier enabling, so only one is pending.
    StopAllRoutines();
    StartRoutine(CLock());
}

void Locker::OnDisable() {
    ObjectDoor* door = m_Door.Get();
    if (!door) return;
    // Enabled before Open, because the swing that Open starts is carried on by the door's Update.
    door->SetEnabled(true);
    if (m_RunOpen) door->Open();
}

hm::Routine Locker::CLock() {
    co_await hm::Wait::Seconds(0.1);
    if (ObjectDoor* door = m_Door.Get()) door->SetEnabled(false);
}

}  // namespace game
