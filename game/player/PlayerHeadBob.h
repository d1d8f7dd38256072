#pragma once
#include <memory>

#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace hm {
class Animation;
class AnimationClip;
class CharacterController;
class SceneObject;
}  // namespace hm

namespace game {

class PlayerController;

// Moves the player's head (the object carrying the camera) as the player walks: counts
// the distance, announces a step every bobAfterDistance metres, dips the head at each
// step, lowers or raises it with the vertical speed and carries the hands point along.
// Also plays the peck and shake clips on request.
class PlayerHeadBob : public hm::Component {
public:
    static constexpr int kExecutionOrder = 10;  // after the player has moved

    hm::Ref<hm::SceneObject> m_HandsPoint;  // may be unset
    std::shared_ptr<hm::AnimationClip> m_Shake;
    std::shared_ptr<hm::AnimationClip> m_Peck;

    static constexpr float HANDS_OFFSET = -0.4f;        // m below the head
    static constexpr float THRESHOLD_SPEED = 0.01f;     // m/s: below it the player stands
    static constexpr float FIRST_STEP_DISTANCE = 0.4f;  // m from standing to the first step

    hm::Ref<hm::CharacterController> m_CharacterController;
    hm::Ref<PlayerController> m_PlayerController;
    hm::Ref<hm::Animation> m_Animation;
    hm::RoutineHandle coroutine;  // the running shake timer
    float startY = 0;             // resting local height of the head, m
    float ySmoothVelo = 0;
    float bobDistance = 1;          // m left until the next step
    float bobTime = 0;              // s left of the current dip
    float headSmoothing = 0.2f;     // s
    float bobHeight = -0.15f;       // m during a dip
    float bobAfterDistance = 1.1f;  // step length, m
    float bobDuration = 0.25f;      // s
    float _speed = 0;               // the speed bobHeight and bobDuration were set for
    // Called at every step (StepAction): AddListener / RemoveListener.
    hm::EventList OnStep;

    // Dip height and length for a speed in m/s.
    void SetSpeed(float s);
    void Peck();
    void Shake(float duration);

    void Start() override;
    void Update() override;

    static void Reflect(hm::TypeBuilder<PlayerHeadBob>& type);

private:
    hm::Routine CShakeStop(float duration);
};

}  // namespace game
