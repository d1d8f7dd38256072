#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/core/ISendSignalHandler.h"

namespace game {

// A choice puzzle: the button of slot i sends i, which puts the slot's object back at the end
// of the pool and takes the pool's first one onto the slot, so repeated clicks show the
// candidates in turn. Solved when every slot holds the object named by its answer.
class QuestSelection : public hm::Component, public ISendSignalHandler {
public:
    std::vector<hm::Ref<hm::SceneObject>> m_Triggers;  // the slots; a placed object is a child
    hm::Ref<hm::SceneObject> m_Pool;                   // holds the candidates as children
    std::vector<std::string> m_Answer;                 // object name per slot
    std::shared_ptr<hm::AudioClip> m_ClickSound;       // on each signal
    hm::Ref<hm::SceneObject> m_OnlineObject;           // activated on completion
    hm::Ref<hm::SceneObject> m_ActivateObject;         // activated on completion
    hm::Ref<hm::SceneObject> m_DeActivateObject;       // deactivated on completion
    hm::Ref<hm::Animation> m_Animation;                // its default clip plays on completion
    hm::EventList EnterEvents;                         // on completion
    std::vector<bool> rights;                          // per slot, whether it holds its answer

    void Start() override;
    void OnEnable() override;

    void SendSignal(int32_t num) override;
    int32_t GetInSignals() override { return 0; }
    void SetInSignals(int32_t /*num*/) override {}
    int32_t GetCountSuccessSignal() override { return 0; }

    static void Reflect(hm::TypeBuilder<QuestSelection>& type);
};

}  // namespace game
