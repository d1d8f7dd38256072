#pragma once
#include <memory>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/core/ISendSignalHandler.h"
#include "game/enemies/FastRandom.h"

namespace game {

// A swap puzzle: pieces stand on slots in shuffled order. The button of slot i sends i: with
// nothing held it picks the slot's piece up (the piece disappears); with a piece held it puts
// it down there, taking up the piece that stood there. Solved when slot i holds piece i.
// Shuffled afresh every time it is enabled.
class QuestPuzzle : public hm::Component, public ISendSignalHandler {
public:
    std::vector<hm::Ref<hm::SceneObject>> m_Items;     // piece i belongs on slot i
    std::vector<hm::Ref<hm::SceneObject>> m_Triggers;  // the slots, same length
    std::shared_ptr<hm::AudioClip> m_ClickSound;       // on each signal
    hm::Ref<hm::SceneObject> m_ActivateObject;         // on completion
    hm::Ref<hm::SceneObject> m_DeActivateObject;       // on completion
    hm::Ref<hm::Animation> m_Animation;                // its default clip plays on completion
    hm::EventList EnterEvents;                         // on completion
    FastRandom Rand;
    int objectNumer = -1;  // the piece held, -1 for none
    std::vector<int> mas;  // the piece on each slot, -1 for an empty slot

    void OnEnable() override;
    void OnDisable() override;

    void SendSignal(int32_t num) override;
    int32_t GetInSignals() override { return 0; }
    void SetInSignals(int32_t /*num*/) override {}
    int32_t GetCountSuccessSignal() override { return 0; }

    static void Reflect(hm::TypeBuilder<QuestPuzzle>& type);

private:
    void ShuffleInt(std::vector<int>& arr);
    void UpdateStack();
    void CheckStack();
    static void SwapInt(int& a, int& b);
    void SetSlotsActive(bool active);
};

}  // namespace game
