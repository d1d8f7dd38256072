#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/core/ISendSignalHandler.h"
#include "game/enemies/FastRandom.h"

namespace game {

// A combination lock of turning wheels. Each wheel has six positions 60 degrees apart and
// starts at a random one; the button of wheel i sends signal i, which turns the wheel one
// position on in six physics steps. The lock opens when every wheel is back at its placed
// orientation. Wheel positions are not saved: an unopened lock is shuffled again each time
// its scene starts.
class QuestLocker : public hm::Component, public ISendSignalHandler {
public:
    hm::Ref<hm::SceneObject> m_ActivateObject;      // on opening
    hm::Ref<hm::SceneObject> m_DeActivateObject;    // on opening
    std::vector<hm::Ref<hm::SceneObject>> m_Items;  // the wheels, by signal number
    std::shared_ptr<hm::AudioClip> m_ClickSound;    // on each accepted signal
    std::shared_ptr<hm::AudioClip> m_OpenSound;
    FastRandom Rand;      // seeded from the game's seed when the lock is made
    bool isBusy = false;  // a wheel is turning, or the lock is open
    int currentNum = 0;   // the wheel being turned
    float angle = 0;      // 10-degree steps done in the current turn

    static constexpr int kPositions = 6;
    static constexpr float kStepDegrees = 10;

    void Start() override;

    void SendSignal(int32_t num) override;
    int32_t GetInSignals() override { return 0; }
    void SetInSignals(int32_t /*num*/) override {}
    int32_t GetCountSuccessSignal() override { return 0; }

    static void Reflect(hm::TypeBuilder<QuestLocker>& type);

private:
    hm::Routine CRotation();
    bool IsSolved() const;
    void Open();
};

}  // namespace game
