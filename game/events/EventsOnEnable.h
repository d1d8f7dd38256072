#pragma once
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"

namespace game {

// Acts the moment its object is switched on: switches two objects, plays an animation,
// shows a hint, plays a sound and invokes its event list. With m_OnDisableEnable,
// switching it off undoes the switching, stops the animation and invokes the list again.
// Quiet during the first half second of a scene unless m_StartEnable.
class EventsOnEnable : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    hm::Ref<hm::Animation> m_Animation;  // its default clip
    std::string m_DialogText;            // language key of a hint; empty for none
    hm::EventList EnterEvents;
    std::shared_ptr<hm::AudioClip> m_Sound;
    bool m_StartEnable = false;      // act even in the scene's first half second
    bool m_OnDisableEnable = false;  // undo when switched off

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(hm::TypeBuilder<EventsOnEnable>& type);
};

}  // namespace game
