#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"

namespace hm {

// Invokes its event list once after a delay, or every interval a number of times: a
// level designer's way to script "two seconds after this switches on, do X".
class EventTimer : public Component {
public:
    float m_Delay = 1;     // seconds of scaled time after the component is enabled
    float m_Interval = 0;  // seconds between further calls; 0 for a single call
    int m_Repeat = 1;      // calls in all; 0 for no limit
    EventList m_OnTime;
    int fired = 0;

    void OnEnable() override;
    void OnDisable() override;
    // Restarts the countdown.
    void Restart();

    static void Reflect(TypeBuilder<EventTimer>& type);

private:
    Routine Run();
    RoutineHandle routine_;
};

}  // namespace hm
