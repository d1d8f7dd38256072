#pragma once
#include <memory>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/core/ISendSignalHandler.h"
#include "game/core/TDirection.h"
#include "game/enemies/FastRandom.h"
#include "game/puzzles/TRotationType.h"

namespace game {

// A rotation puzzle: the button of item i sends i, which turns the item one turn (90, 45 or
// 30 degrees, in physics steps) about its own m_Direction axis. Items start turned by random
// whole turns; solved when every item is back at its placed orientation.
class QuestRotation : public hm::Component, public ISendSignalHandler {
public:
    std::vector<hm::Ref<hm::SceneObject>> m_Triggers;  // the buttons, off on completion
    std::vector<hm::Ref<hm::SceneObject>> m_Items;     // the turning objects, by signal number
    TDirection m_Direction = TDirection::Z;
    TRotationType m_RotationType = TRotationType::R90;
    std::shared_ptr<hm::AudioClip> m_ClickSound;  // on each accepted signal
    hm::Ref<hm::SceneObject> m_ActivateObject;    // on completion
    hm::Ref<hm::SceneObject> m_DeActivateObject;  // on completion
    hm::Ref<hm::Animation> m_Animation;           // its default clip plays on completion
    hm::EventList EnterEvents;                    // on completion
    FastRandom Rand;
    bool isBusy = false;   // a turn is running, or the puzzle is solved
    int currentNum = 0;    // the item being turned
    float angle = 0;       // steps done in the current turn
    float maxSteps = 9;    // steps per turn
    float step = 10;       // degrees per step
    float turnAngle = 90;  // degrees per turn

    void Awake() override;
    void Start() override;

    void SendSignal(int32_t num) override;
    int32_t GetInSignals() override { return 0; }
    void SetInSignals(int32_t /*num*/) override {}
    int32_t GetCountSuccessSignal() override { return 0; }

    static void Reflect(hm::TypeBuilder<QuestRotation>& type);

private:
    hm::Routine CRotation();
    bool IsSolved() const;
    hm::Vec3 Axis() const;
};

}  // namespace game
