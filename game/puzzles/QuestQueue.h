#pragma once
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/core/ISendSignalHandler.h"

namespace game {

// A counter that completes after m_CountSuccessSignal signals, whatever their numbers. Its
// count is the one puzzle progress the save game keeps (GetInSignals / SetInSignals).
class QuestQueue : public hm::Component, public ISendSignalHandler {
public:
    hm::Ref<hm::SceneObject> m_ActivateObject;    // on completion
    hm::Ref<hm::SceneObject> m_DeActivateObject;  // on completion
    hm::EventList EnterEvents;                    // on completion
    std::string m_CompleteText = "text_empty";    // language key of the dialog; "" for none
    int m_CountSuccessSignal = 1;                 // signals that complete the counter

    int SuccessSignal() const { return successSignal; }
    void SetSuccessSignal(int value) { successSignal = value; }

    void SendSignal(int32_t num) override;
    int32_t GetInSignals() override { return successSignal; }
    void SetInSignals(int32_t num) override { successSignal = num; }
    int32_t GetCountSuccessSignal() override { return m_CountSuccessSignal; }

    static void Reflect(hm::TypeBuilder<QuestQueue>& type);

private:
    int successSignal = 0;  // signals received so far
};

}  // namespace game
