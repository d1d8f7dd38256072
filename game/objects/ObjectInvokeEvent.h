#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"

namespace game {

// A button that invokes its event list, at most once per m_TimeOut of scaled time.
class ObjectInvokeEvent : public hm::Component, public IInteraction {
public:
    InteractionType m_Icon = InteractionType::Use;
    hm::EventList EnterEvents;
    float m_TimeOut = 0;   // seconds between two accepted clicks
    float lastClick = -1;  // scaled time of the last accepted click

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2; }
    InteractionType GetIconType() override { return m_Icon; }

    static void Reflect(hm::TypeBuilder<ObjectInvokeEvent>& type);
};

}  // namespace game
