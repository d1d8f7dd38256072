#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/core/IEnemy.h"
#include "game/enemies/FastRandom.h"
#include "game/enemies/TState.h"

namespace hm {
class Animator;
class AudioClip;
class AudioSource;
class CharacterController;
class Material;
class MeshRenderer;
struct ControllerColliderHit;
}  // namespace hm

namespace game {

class PlayerController;

// A roaming monster on a capsule controller, driven by the physics step: it idles, wanders
// about home and walks back, chases the player who comes near and attacks within arm's
// reach, knocks on doors and clicks them, jumps low obstacles, turns from walls, sleeps
// (hidden, without collisions, animation or sound) far from the player, takes hits through
// IEnemy, dies, adds its score and comes back after a while with a spell of immortality.
// It never hurts the player itself: damage volumes placed on its attack do.
class Mob : public hm::Component, public IEnemy {
public:
    // Designer fields.
    float m_ActiveDistance = 25;      // m, horizontal; beyond it the mob sleeps
    float m_Speed = 2.6f;             // m/s; wandering uses half
    float m_RespawnTimeSec = 60;      // s from death to Respawn
    float m_ImmortalityTimeSec = 10;  // s from coming back to life
    float health = 100;
    int m_Score = 5;
    std::shared_ptr<hm::AudioClip> m_LookPlayerSound, m_PainSound, m_DeathSound, m_KnockSound,
        m_RespawnSound;
    std::vector<std::shared_ptr<hm::AudioClip>> m_FootstepSounds;  // two or more to sound
    std::vector<std::shared_ptr<hm::AudioClip>> m_IdleSounds;      // one per idle variant
    std::vector<std::shared_ptr<hm::AudioClip>> m_AttackSounds;    // two or more to sound
    std::shared_ptr<hm::Material> m_Immortal;  // shown while immortal after a respawn
    TState State = TState::Idle;

    // Found when created.
    hm::Ref<PlayerController> m_PlayerTarget;
    // The first mesh renderer among the children: the body (a skinned mesh once the engine
    // draws them; a static stand-in until then).
    hm::Ref<hm::MeshRenderer> m_SkinnedMesh;
    FastRandom Rand;
    hm::Ref<hm::Animator> m_Animator;
    hm::Ref<hm::AudioSource> m_Audio;
    hm::Ref<hm::CharacterController> m_CharacterController;
    std::shared_ptr<hm::Material> m_Material;
    hm::RoutineHandle coroutine;
    hm::CollisionFlags m_CollisionFlags = hm::CollisionFlags::None;
    hm::Vec3 moveVector{0, 0, 0};      // m/s; the vertical part carries over
    hm::Vec3 targetPosition{0, 0, 0};  // equal to startPosition: heading home
    hm::Vec3 startPosition{0, 0, 0};
    TState lastState = TState::Idle;
    int layerMask = -1;  // of the obstacle ray
    bool delayedDeath = false;
    bool lastPatrolling = false;
    bool isImmortal = false;
    bool isStop = false;  // asleep
    float startHealth = 100;
    // Scaled times and intervals, seconds; angles in degrees.
    float waitForSeconds = 2;
    float lastUpdate = 0;
    float lastCheckPlayerDistance = 0;
    float incAngle = 0;
    float lastChangeAngle = -1;
    float lastCollision = -1;
    float jumpPower = 0;  // m/s, for the next move
    float lastJumpTime = -1;
    float lastFoodStep = -1;
    float lastDamageTime = -10;
    float lastAudio = -1;
    float timeDeath = -10;
    float timeRespawn = -10;
    float t = -1;

    static constexpr float PATROLLING_DISTANCE = 100;  // squared, full 3-D, from home
    static constexpr float PLAYER_DISTANCE = 30;       // squared, horizontal: chase below
    static constexpr float GRAVITY_MULTIPLIER = 1.75f;
    static constexpr float JUMP_HEIGHT = 4.5f;     // m/s
    static constexpr float TURN_SPEED = 3;         // fraction of the remaining turn per second
    static constexpr float ATTACK_DISTANCE = 1;    // squared
    static constexpr float SHIELD_DISTANCE = 15;   // squared
    static constexpr float CHASE_MIN_HEALTH = 10;  // at or below, no chase
    static constexpr float FAR_DISTANCE = 10000;   // squared: no player

    void Awake() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnControllerColliderHit(const hm::ControllerColliderHit& hit) override;

    // IEnemy.
    void Damage(float d) override;
    bool IsDead() override { return health == 0; }
    void Death(bool kill) override;

    float Health() const { return health; }
    void SetHealth(float value);  // clamped to 0 .. 100

    void Init();
    void Respawn();
    void UpdateState();
    void PlayRandomSound(std::vector<std::shared_ptr<hm::AudioClip>>& arr);

    // +1 when targetDir lies to the right of fwd about up, -1 to the left, 0 in line.
    static float AngleDir(hm::Vec3 fwd, hm::Vec3 targetDir, hm::Vec3 up);
    // A one-shot of a clip of arr other than slot 0 (the last one played), which then moves
    // to slot 0; nothing with fewer than two clips. Shared with the boss.
    static void PlayRandomSoundOn(hm::AudioSource* source, FastRandom& rand,
                                  std::vector<std::shared_ptr<hm::AudioClip>>& arr);

    static void Reflect(hm::TypeBuilder<Mob>& type);

private:
    hm::Routine CRespawn();
    // Squared horizontal distance to the player, FAR_DISTANCE while the player is not active.
    float PlayerDistance();
    // Returns false when the step ends (the mob went to sleep).
    bool CheckPlayer(bool& patrolling);
    void Sleep();
    void WakeUp();
    void PatrolDecision();
    void Move(float speed);
    void Turn(float dt);
    void SetController(bool on);
    void PlayOnce(const std::shared_ptr<hm::AudioClip>& clip);

    bool initialised_ = false;  // Init has run (the animator was looked for)
    bool chasing_ = false;      // counted in Chase::chasers
    void SetChasing(bool on);
};

}  // namespace game
