/*
 * Drives a walking enemy from the physics step: FixedUpdate measures the distance to the player,
 * picks a state, moves and turns the body, and UpdateState then hands a changed state to the
 * animator. Damage and OnControllerColliderHit arrive from outside and change health, State and
 * incAngle, which the next step reads. Init has to find the components and set the arm thresholds
 * first, so these entry points run it themselves if Awake has not. Death puts health at 0, and
 * while it stays there a step ends before any movement.
 */
#include "game/enemies/Boss.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/enemies/Mob.h"
#include "game/player/PlayerController.h"

namespace game {
namespace {

constexpr float kDamageGate = 0.3f;     // s between accepted hits
constexpr float kAttackCryGap = 0.9f;   // s between attack cries
constexpr float kFootstepGap = 0.25f;   // s between footsteps
constexpr float kAvoidanceHold = 0.5f;  // s without side contact: a fresh small offset
constexpr float kWallTurnGap = 2;       // s between wall turns
constexpr float kSteepSurface = 0.1f;   // up . n below this: a wall

}  // namespace

HM_REGISTER_TYPE(Boss)

void Boss::Reflect(hm::TypeBuilder<Boss>& type) {
    type.Describe(
        "The boss: walks at the player, attacks and pushes back, loses its arms, "
        "and its death chooses the ending by the score.");
    type.Field("m_Speed", &Boss::m_Speed, "Walking speed, m/s");
    type.Field("health", &Boss::health, "Current health");
    type.Field("m_LeftArm1", &Boss::m_LeftArm1, "Arm lost first (below 4/5 of the health)");
    type.Field("m_LeftArm2", &Boss::m_LeftArm2, "Arm lost second (below 3/5)");
    type.Field("m_RightArm1", &Boss::m_RightArm1, "Arm lost third (below 2/5)");
    type.Field("m_RightArm2", &Boss::m_RightArm2, "Arm lost last (below 1/5)");
    type.Field("m_RGLeftArm1", &Boss::m_RGLeftArm1, "Loose copy of m_LeftArm1");
    type.Field("m_RGLeftArm2", &Boss::m_RGLeftArm2, "Loose copy of m_LeftArm2");
    type.Field("m_RGRightArm1", &Boss::m_RGRightArm1, "Loose copy of m_RightArm1");
    type.Field("m_RGRightArm2", &Boss::m_RGRightArm2, "Loose copy of m_RightArm2");
    type.Field("m_PlayerAttackSound", &Boss::m_PlayerAttackSound, "Attack cry");
    type.Field("m_PainSound", &Boss::m_PainSound, "Played on a hit that does not kill");
    type.Field("m_DeathSound", &Boss::m_DeathSound, "Played on the killing hit");
    type.Field("m_FootstepSounds", &Boss::m_FootstepSounds,
               "Footsteps; two or more are needed for any to play");
    type.Field("m_GameMaxScore", &Boss::m_GameMaxScore, "Score that chooses the ending events");
    type.Field("EnterEvents_1", &Boss::EnterEvents_1, "Invoked on a kill with a lower score");
    type.Field("EnterEvents_2", &Boss::EnterEvents_2,
               "Invoked on a kill with m_GameMaxScore or more");
    type.Field("State", &Boss::State, "Current state");
    type.State("lastState", &Boss::lastState, "State at the last state update");
    type.State("incAngle", &Boss::incAngle, "Offset added to the heading, degrees");
    type.State("lastDamageTime", &Boss::lastDamageTime, "Time of the last accepted hit, s");
    type.State("halfHealth", &Boss::halfHealth, "A fifth of the starting health");
    type.Operation("Damage", &Boss::Damage, "Takes a hit");
    type.Operation("Death", &Boss::Death, "Dies; true fires the ending events");
}

void Boss::Awake() {
    Init();
}

void Boss::Init() {
    m_Animator = GetComponent<hm::Animator>();
    m_Audio = GetComponent<hm::AudioSource>();
    m_CharacterController = GetComponent<hm::CharacterController>();
    m_PlayerTarget = GetWorld().FindObjectOfType<PlayerController>();
    // The loose copies stay hidden until LoseArms swaps one in for its arm.
    for (auto* loose : {&m_RGLeftArm1, &m_RGLeftArm2, &m_RGRightArm1, &m_RGRightArm2}) {
        if (hm::SceneObject* o = loose->Get()) o->SetActive(false);
    }
    // A starting health of 100 gives 20, so the arms go below 80, 60, 40 and 20. Taken once here,
    // because health falls later and the thresholds must not follow it. A health of 0 or less
    // leaves the field's default.
    if (health > 0) halfHealth = health / 5;
    initialised_ = true;
}

void Boss::OnEnable() {
    // With lastState at Idle, a State other than Idle counts as a change, so the animator is told
    // of it again after the boss was switched off and on.
    lastState = TState::Idle;
    UpdateState();
}

void Boss::SetHealth(float value) {
    // Stores the clamped value and nothing more: arms, sounds and the ending events are dealt with
    // in Damage and Death.
    health = std::clamp(value, 0.0f, 100.0f);
}

void Boss::PlayOnce(const std::shared_ptr<hm::AudioClip>& clip) {
    hm::AudioSource* source = m_Audio.Get();
    if (source && clip) source->PlayOneShot(clip);
}

void Boss::SetController(bool on) {
    if (hm::CharacterController* c = m_CharacterController.Get()) {
        c->SetEnabled(on);
        c->detectCollisions = on;
    }
}

float Boss::PlayerDistance() {
    // A player created after the boss is found at the first step.
    if (!m_PlayerTarget) m_PlayerTarget = PlayerController::Instance;
    PlayerController* player = m_PlayerTarget.Get();
    // Without an active player the result lies beyond both SHIELD_DISTANCE and ATTACK_DISTANCE, so
    // the boss neither attacks nor checks the shield.
    if (!player || !player->IsActive) return FAR_DISTANCE;
    const hm::CharacterController* c = m_CharacterController.Get();
    const float halfHeight = c ? static_cast<float>(c->height) / 2 : 0;
    const hm::Vec3 d = player->GetTransform().Position() -
                       (GetTransform().Position() + hm::Vec3(0, halfHeight, 0));
    return hm::Dot(d, d);
}

void Boss::FixedUpdate() {
    if (!IsActiveAndEnabled()) return;
    // Carries out a Death that was asked for before Init had run. It passes false, so no ending
    // events fire on this path.
    if (delayedDeath) {
        Death(false);
        return;
    }
    t = GetTime().TimeSinceStart();
    const float d = PlayerDistance();
    // A dead boss only has its state recorded; the return keeps the Walk assignment below from
    // overwriting Death.
    if (health <= 0) {
        UpdateState();
        return;
    }
    // Walk is the default that the attack test below may replace within the same step. Because
    // lastDamageTime starts at -2, even a step at time 0 passes the one-second test and takes the
    // boss out of Idle.
    if (t - lastDamageTime > FLINCH_SECONDS) State = TState::Walk;
    if (d < ATTACK_DISTANCE) {
        // A flinching boss does not attack, however near the player is. While the player stays in
        // reach, State is Attack again by the time UpdateState runs, so the trigger fires on
        // entering the state and not at every step.
        if (State != TState::Damage) {
            State = TState::Attack;
            if (t - lastAudio > kAttackCryGap) {
                PlayOnce(m_PlayerAttackSound);
                lastAudio = t;
            }
        }
    } else if (d < SHIELD_DISTANCE) {
        // Reached for squared distances from 2.5 up to 15, which is roughly 1.6 to 3.9 m.
        PlayerController::CheckShield(t, d);
    }
    hm::Transform& body = GetTransform();
    const float dt = GetTime().FixedDeltaTime();
    if (State == TState::Walk) {
        const hm::Vec3 forward = body.Forward();
        moveVector.x = forward.x * m_Speed;
        moveVector.z = forward.z * m_Speed;
        hm::CharacterController* controller = m_CharacterController.Get();
        if (controller && !controller->isGrounded()) {
            moveVector.y += hm::Physics::Of(GetWorld()).Gravity().y * dt * GRAVITY_MULTIPLIER;
        }
        // moveVector is a velocity, so it is scaled by the step here. The returned flags are kept
        // for OnControllerColliderHit.
        if (controller) m_CollisionFlags = controller->Move(moveVector * dt);
        if (m_Speed > 0 && t - lastFoodStep > kFootstepGap) {
            PlayRandomSound(m_FootstepSounds);
            lastFoodStep = t;
        }
    }
    PlayerController* player = m_PlayerTarget.Get();
    if (State == TState::Attack && player) player->KickBack();
    if ((State == TState::Walk || State == TState::Attack) && player) {
        const hm::Vec3 to = player->GetTransform().Position() - body.Position();
        // Only the yaw of the direction is used, so the boss stays upright when the player stands
        // higher or lower.
        const float yaw = hm::QuatToEuler(hm::LookRotation(to)).y;
        // Turns by a fraction of the remaining angle: a step of 0.02 s times TURN_SPEED 3 covers 6
        // percent of it.
        body.SetRotation(
            hm::Slerp(body.Rotation(), hm::EulerToQuat({0, yaw + incAngle, 0}), dt * TURN_SPEED));
    }
    // Gives 2, 3 or 4 degrees, since the upper bound is excluded. This also replaces a wall turn
    // once side contact has been gone for half a second.
    if (t - lastCollision > kAvoidanceHold) incAngle = static_cast<float>(Rand.Range(2, 5));
    UpdateState();
}

void Boss::OnControllerColliderHit(const hm::ControllerColliderHit& hit) {
    if (!IsActiveAndEnabled()) return;
    if (!initialised_) Init();
    // Contacts matter only if the stored move flags include a side, so standing on the floor does
    // not steer the boss.
    if (!hm::HasAny(m_CollisionFlags, hm::CollisionFlags::Sides)) return;
    hm::Transform& body = GetTransform();
    if (t - lastChangeAngle > kWallTurnGap && hm::Dot(body.Up(), hit.normal) < kSteepSurface) {
        const float c = 45 * Mob::AngleDir(body.Forward(), hit.normal, hm::kVecUp);
        // The two additions of c make a quarter turn plus the small draw: 92 to 94 degrees when
        // AngleDir gives 1, -88 to -86 when it gives -1.
        incAngle += c + static_cast<float>(Rand.Range(2, 5));
        incAngle += c;
        // The stamp lies a little ahead of now, so the next wall turn comes at least 2.1 to 2.2 s
        // later.
        lastChangeAngle = t + Rand.Range(0.1f, 0.2f);
    }
    lastCollision = t;
}

void Boss::UpdateState() {
    if (!initialised_) Init();
    // Acts on changes only, so an animator trigger is not set again at every step. Death falls to
    // the default case because the Death method sets its animator flag itself.
    if (State == lastState) return;
    hm::Animator* a = m_Animator.Get();
    switch (State) {
        case TState::Walk:
            if (a) a->SetBool("Walk", true);
            break;
        case TState::Attack:
            if (a) a->SetTrigger("Attack");
            break;
        case TState::Damage:
            if (a) {
                a->SetTrigger("Damage");
                a->SetBool("Walk", false);
            }
            break;
        default:
            break;
    }
    lastState = State;
}

void Boss::LoseArms() {
    struct Arm {
        hm::Ref<hm::SceneObject>& arm;
        hm::Ref<hm::SceneObject>& loose;
        float below;
    };
    const Arm arms[] = {{m_LeftArm1, m_RGLeftArm1, 4 * halfHealth},
                        {m_LeftArm2, m_RGLeftArm2, 3 * halfHealth},
                        {m_RightArm1, m_RGRightArm1, 2 * halfHealth},
                        {m_RightArm2, m_RGRightArm2, halfHealth}};
    for (const Arm& a : arms) {
        hm::SceneObject* arm = a.arm.Get();
        // The comparison is strict, so at exactly 80 of 100 the first arm stays. An arm already
        // inactive is skipped, which makes each swap happen once. One hit from 100 to 50 takes two
        // arms, those below 80 and below 60.
        if (!arm || !arm->ActiveSelf() || !(health < a.below)) continue;
        arm->SetActive(false);
        if (hm::SceneObject* loose = a.loose.Get()) {
            loose->SetActive(true);
            loose->GetTransform().SetParent(nullptr, true);  // falls into the world
        }
    }
}

void Boss::Damage(float d) {
    if (!IsActiveAndEnabled()) return;
    if (!initialised_) Init();
    t = GetTime().TimeSinceStart();
    if (t - lastDamageTime < kDamageGate) return;
    health -= d;
    // Runs before the test for death, so the killing hit also drops the arms still left.
    LoseArms();
    if (health <= 0) {
        Death(true);
        PlayOnce(m_DeathSound);
    } else {
        State = TState::Damage;
        PlayOnce(m_PainSound);
        // Passes the flinch to the animator at once instead of waiting for the next physics step.
        UpdateState();
    }
    // Starts both the 0.3 s gate for further hits and the one-second flinch that FixedUpdate
    // times.
    lastDamageTime = t;
}

void Boss::Death(bool kill) {
    // Too early to act, so the request waits for FixedUpdate. Damage runs Init before it gets
    // here, so its killing hit is not put off.
    if (!initialised_) {
        delayedDeath = true;
        return;
    }
    if (hm::Animator* a = m_Animator.Get()) a->SetBool("Death", true);
    // IsDead compares with exactly 0, so a negative remainder from the last hit must not stay.
    health = 0;
    SetController(false);
    State = TState::Death;
    if (kill) {
        const GameManager* gm = GameManager::Instance.Get();
        // Without a game manager the score counts as 0.
        const int score = gm ? gm->Score() : 0;
        if (score < m_GameMaxScore) {
            EnterEvents_1.Invoke();
        } else {
            EnterEvents_2.Invoke();
        }
    }
    delayedDeath = false;
}

void Boss::PlayRandomSound(std::vector<std::shared_ptr<hm::AudioClip>>& arr) {
    Mob::PlayRandomSoundOn(m_Audio.Get(), Rand, arr);
}

}  // namespace game
