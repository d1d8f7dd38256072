#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/scene/Component.h"
#include "game/core/IEnemy.h"
#include "game/enemies/FastRandom.h"
#include "game/enemies/TState.h"

namespace hm {
class Animator;
class AudioClip;
class AudioSource;
class CharacterController;
struct ControllerColliderHit;
}  // namespace hm

namespace game {

class PlayerController;

// The one large enemy: walks straight at the player, attacks and pushes the player back
// within reach, flinches for a second after each hit, loses its four arms one by one as
// its health falls (each swapped for a loose copy that drops into the world), never comes
// back, and on being killed fires one of two event lists by the score: the ending.
class Boss : public hm::Component, public IEnemy {
public:
    // Designer fields.
    float m_Speed = 2.6f;  // m/s
    float health = 100;
    hm::Ref<hm::SceneObject> m_LeftArm1, m_LeftArm2, m_RightArm1, m_RightArm2;
    // Loose copies of the arms, in the same order; hidden until their arm falls.
    hm::Ref<hm::SceneObject> m_RGLeftArm1, m_RGLeftArm2, m_RGRightArm1, m_RGRightArm2;
    std::shared_ptr<hm::AudioClip> m_PlayerAttackSound, m_PainSound, m_DeathSound;
    std::vector<std::shared_ptr<hm::AudioClip>> m_FootstepSounds;  // two or more to sound
    int m_GameMaxScore = 5000;
    hm::EventList EnterEvents_1;  // killed with a score below m_GameMaxScore
    hm::EventList EnterEvents_2;  // killed with m_GameMaxScore or more
    TState State = TState::Idle;

    TState lastState = TState::Idle;
    hm::Ref<PlayerController> m_PlayerTarget;
    FastRandom Rand;
    hm::Ref<hm::Animator> m_Animator;
    hm::Ref<hm::AudioSource> m_Audio;
    hm::Ref<hm::CharacterController> m_CharacterController;
    hm::CollisionFlags m_CollisionFlags = hm::CollisionFlags::None;
    hm::Vec3 moveVector{0, 0, 0};  // m/s; the vertical part carries over
    float incAngle = 0;            // degrees added to the heading at the player
    float lastChangeAngle = -1;
    float lastCollision = -1;
    float lastFoodStep = -1;
    float lastDamageTime = -2;
    float t = -1;
    bool delayedDeath = false;
    float lastAudio = -1;
    float halfHealth = 100;  // a fifth of the starting health: the arms' thresholds

    static constexpr float GRAVITY_MULTIPLIER = 1.75f;
    static constexpr float TURN_SPEED = 3;
    static constexpr float ATTACK_DISTANCE = 2.5f;  // squared, 3-D
    static constexpr float SHIELD_DISTANCE = 15;    // squared
    static constexpr float FLINCH_SECONDS = 1;
    static constexpr float FAR_DISTANCE = 10000;

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnControllerColliderHit(const hm::ControllerColliderHit& hit) override;

    // IEnemy.
    void Damage(float d) override;
    bool IsDead() override { return health == 0; }
    void Death(bool kill) override;

    float Health() const { return health; }
    void SetHealth(float value);  // clamped to 0 .. 100

    void Init();
    void UpdateState();
    void PlayRandomSound(std::vector<std::shared_ptr<hm::AudioClip>>& arr);

    static void Reflect(hm::TypeBuilder<Boss>& type);

private:
    // Squared distance from the player to the middle of the boss's capsule height.
    float PlayerDistance();
    void LoseArms();
    void PlayOnce(const std::shared_ptr<hm::AudioClip>& clip);
    void SetController(bool on);

    bool initialised_ = false;
};

}  // namespace game
