/*
 * Runs a roaming enemy from the physics step: FixedUpdate checks the player's distance at
 * intervals, lets a patrol timer choose what to do otherwise, then moves, turns and passes state
 * changes to the animator. Move can lead to OnControllerColliderHit, which answers obstacles by
 * knocking, jumping or changing incAngle, and later steps act on that. Damage leads to Death,
 * after which FixedUpdate waits and calls Respawn, whose routine gives back health. Chase::chasers
 * is shared by all mobs, so SetChasing must be the way a mob enters or leaves that count.
 */
#include "game/enemies/Mob.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/IProximityNoise.h"
#include "game/core/Layers.h"
#include "game/core/Utils.h"
#include "game/objects/ObjectDoor.h"
#include "game/player/PlayerController.h"
#include "game/services/Chase.h"

namespace game {
namespace {

constexpr float kCheckInterval = 0.05f;  // s between player checks
constexpr float kDamageGate = 0.3f;      // s between accepted hits
constexpr float kAttackCryGap = 0.9f;    // s between attack cries
constexpr float kFootstepGap = 0.25f;    // s between footsteps
constexpr float kAvoidanceHold = 0.5f;   // s without side contact before the offset goes
constexpr float kRespawnDelay = 2.5f;    // s from Respawn to life
constexpr float kProbeGap = 5;           // s between obstacle probes
constexpr float kProbeHeight = 0.7f;     // m above the mob's position
constexpr float kProbeLength = 0.5f;     // m
constexpr float kKnockSeconds = 1.5f;    // a knock lasts until the next patrol decision
constexpr float kSteepSurface = 0.1f;    // up . n below this: a wall

}  // namespace

HM_REGISTER_TYPE(Mob)

void Mob::Reflect(hm::TypeBuilder<Mob>& type) {
    type.Describe("A roaming monster: patrols, chases, attacks, knocks on doors, dies, respawns.");
    type.Field("m_ActiveDistance", &Mob::m_ActiveDistance,
               "Horizontal distance to the player beyond which it sleeps, m");
    type.Field("m_Speed", &Mob::m_Speed, "Walking speed, m/s; wandering uses half");
    type.Field("m_RespawnTimeSec", &Mob::m_RespawnTimeSec, "Seconds from death to respawn");
    type.Field("m_ImmortalityTimeSec", &Mob::m_ImmortalityTimeSec,
               "Seconds of immortality after coming back to life");
    type.Field("health", &Mob::health, "Current health");
    type.Field("m_Score", &Mob::m_Score, "Added to the score when killed");
    type.Field("m_LookPlayerSound", &Mob::m_LookPlayerSound,
               "Played when a patrol turns into a chase");
    type.Field("m_PainSound", &Mob::m_PainSound, "Played on a hit that does not kill");
    type.Field("m_DeathSound", &Mob::m_DeathSound, "Played on the killing hit");
    type.Field("m_KnockSound", &Mob::m_KnockSound, "Played when it starts to knock");
    type.Field("m_RespawnSound", &Mob::m_RespawnSound, "Played when it starts to come back");
    type.Field("m_FootstepSounds", &Mob::m_FootstepSounds,
               "Footsteps while moving; two or more are needed for any to play");
    type.Field("m_IdleSounds", &Mob::m_IdleSounds, "One clip per idle variant 0..3");
    type.Field("m_AttackSounds", &Mob::m_AttackSounds,
               "Attack cries; two or more are needed for any to play");
    type.Field("m_Immortal", &Mob::m_Immortal, "Body material while immortal after a respawn");
    type.Field("State", &Mob::State, "Current state");
    type.State("moveVector", &Mob::moveVector, "Current velocity, m/s");
    type.State("targetPosition", &Mob::targetPosition, "Where it faces; home when equal to it");
    type.State("startPosition", &Mob::startPosition, "Home");
    type.State("lastState", &Mob::lastState, "State at the last state update");
    type.State("isImmortal", &Mob::isImmortal, "Hits are ignored");
    type.State("isStop", &Mob::isStop, "Asleep: the player is too far");
    type.State("startHealth", &Mob::startHealth, "Health given back on respawn");
    type.State("incAngle", &Mob::incAngle, "Wandering heading, or offset from the target's, deg");
    type.State("timeDeath", &Mob::timeDeath, "Time of death; -1 once a respawn began");
    type.State("timeRespawn", &Mob::timeRespawn, "Time it came back to life; -1 while dead");
    type.Operation("Damage", &Mob::Damage, "Takes a hit");
    type.Operation("Death", &Mob::Death, "Dies; true awards the score");
    type.Operation("Respawn", &Mob::Respawn, "Starts coming back to life");
}

void Mob::Awake() {
    Init();
}

void Mob::Init() {
    if (const auto* project = GetWorld().TryService<const hm::ProjectSettings>()) {
        // The obstacle probe must not meet the player, other enemies or their walls, or a mob
        // would knock at them.
        layerMask = hm::LayerMask::AllExcept(
            *project, {Layers::kPlayerName, Layers::kIgnoreRaycastName, Layers::kPlayerWallName,
                       Layers::kEnemyName, Layers::kEnemyWallName});
    }
    m_Animator = GetComponent<hm::Animator>();
    m_Audio = GetComponent<hm::AudioSource>();
    m_CharacterController = GetComponent<hm::CharacterController>();
    // Position and health at this moment become the home it patrols around and the health it gets
    // back on respawn.
    startPosition = GetTransform().Position();
    startHealth = health;
    m_PlayerTarget = GetWorld().FindObjectOfType<PlayerController>();
    m_SkinnedMesh = GetComponentInChildren<hm::SkinnedMeshRenderer>(true);
    if (hm::MeshRenderer* body = m_SkinnedMesh.Get()) {
        body->GetMaterial();  // its own copy, so the immortal look touches this mob only
        // Kept so that FixedUpdate can put the normal look back when the immortality ends.
        m_Material = body->SharedMaterial();
    }
    initialised_ = true;
}

void Mob::SetHealth(float value) {
    // Only stores the value: no sound, score or death follows from here.
    health = std::clamp(value, 0.0f, 100.0f);
}

float Mob::PlayerDistance() {
    // A player created after the mob is found at the first check.
    if (!m_PlayerTarget) m_PlayerTarget = PlayerController::Instance;
    PlayerController* player = m_PlayerTarget.Get();
    // A missing or inactive player reads as FAR_DISTANCE, so callers need no case of their own for
    // it.
    if (!player || !player->IsActive) return FAR_DISTANCE;
    // This is a squared distance without height, so it has to be compared with squared ranges.
    return Utils::FastDistance(GetTransform().Position(), player->GetTransform().Position());
}

void Mob::SetController(bool on) {
    if (hm::CharacterController* c = m_CharacterController.Get()) {
        c->SetEnabled(on);
        c->detectCollisions = on;
    }
}

void Mob::PlayOnce(const std::shared_ptr<hm::AudioClip>& clip) {
    hm::AudioSource* source = m_Audio.Get();
    if (source && clip) source->PlayOneShot(clip);
}

void Mob::Sleep() {
    if (hm::Animator* a = m_Animator.Get()) a->StartPlayback();
    // The mesh's object has to be a child of the mob. Deactivating the mob's own object would also
    // stop the steps that wake it again.
    if (hm::MeshRenderer* body = m_SkinnedMesh.Get()) body->Owner().SetActive(false);
    SetController(false);
    if (hm::AudioSource* source = m_Audio.Get()) source->SetEnabled(false);
    isStop = true;
    // A sleeping mob must not stay in the shared count of chasers.
    SetChasing(false);
}

void Mob::WakeUp() {
    if (hm::Animator* a = m_Animator.Get()) a->StopPlayback();
    if (hm::MeshRenderer* body = m_SkinnedMesh.Get()) body->Owner().SetActive(true);
    SetController(true);
    if (hm::AudioSource* source = m_Audio.Get()) source->SetEnabled(true);
    isStop = false;
}

// Looks for the player and returns false if the mob went to sleep, which ends the caller's step.
// On a chase or an attack it sets patrolling to false and otherwise leaves it alone.
bool Mob::CheckPlayer(bool& patrolling) {
    const float d = PlayerDistance();
    // The distance is squared, so the range is squared too: an active distance of 10 m compares
    // with 100.
    if (d > m_ActiveDistance * m_ActiveDistance) {
        lastCheckPlayerDistance = t;
        Sleep();
        return false;
    }
    // A dead mob is not woken, since that would switch its controller back on.
    if (isStop && health > 0) WakeUp();
    if (d < PLAYER_DISTANCE && health > CHASE_MIN_HEALTH) {
        if (d < ATTACK_DISTANCE) {
            if (t - lastAudio > kAttackCryGap) {
                PlayRandomSound(m_AttackSounds);
                lastAudio = t;
            }
            // The next state update fires the attack again.
            lastState = TState::Walk;
            State = TState::Attack;
        } else {
            // lastPatrolling still holds the result of the previous check, so the cry marks the
            // start of a chase and is not repeated while it lasts.
            if (lastPatrolling) PlayOnce(m_LookPlayerSound);
            State = TState::Walk;
            if (d < SHIELD_DISTANCE) PlayerController::CheckShield(t, 10);
        }
        IProximityNoise::Report(t, d);
        // The pointer needs no test as long as FAR_DISTANCE is not below PLAYER_DISTANCE: a
        // missing player then cannot enter this branch.
        targetPosition = m_PlayerTarget->GetTransform().Position();
        patrolling = false;
    }
    lastPatrolling = patrolling;
    lastCheckPlayerDistance = t;
    SetChasing(!patrolling);
    return true;
}

void Mob::SetChasing(bool on) {
    // Only a real change touches the shared count, so a mob adds at most one to it and repeated
    // calls from Sleep, Death and OnDisable do not take off more than it added.
    if (on == chasing_) return;
    chasing_ = on;
    Chase::chasers += on ? 1 : -1;
}

void Mob::PatrolDecision() {
    // A target equal to home also means that no player is being followed; FixedUpdate tests for
    // just that.
    targetPosition = startPosition;
    // Gives a wait of 2.1 to 4 s until the next decision, unless a case below sets its own.
    waitForSeconds = 2 + Rand.Range(0.1f, 2.0f);
    const hm::Vec3 fromHome = GetTransform().Position() - startPosition;
    const float homeDistance = hm::Dot(fromHome, fromHome);
    // Near home the mob alternates between Idle and Wander. Once a decision finds it too far out
    // it walks home, and it wanders again when back within PATROLLING_DISTANCE. Attack, Damage and
    // Death are left as they are.
    switch (State) {
        case TState::Idle:
            // While wandering, this is an absolute heading of 0 to 359 degrees.
            incAngle = static_cast<float>(Rand.Range(0, 360));
            State = TState::Wander;
            break;
        case TState::Walk:
            if (homeDistance < PATROLLING_DISTANCE) State = TState::Wander;
            break;
        case TState::Wander:
            if (homeDistance > PATROLLING_DISTANCE) {
                State = TState::Walk;
            } else {
                waitForSeconds = 5;
                State = TState::Idle;
            }
            break;
        case TState::Knock:
            State = TState::Wander;
            break;
        default:
            break;
    }
    lastUpdate = t;
}

void Mob::Move(float speed) {
    hm::CharacterController* controller = m_CharacterController.Get();
    const float dt = GetTime().FixedDeltaTime();
    const hm::Vec3 forward = GetTransform().Forward();
    moveVector.x = forward.x * speed;
    moveVector.z = forward.z * speed;
    if (controller && !controller->isGrounded()) {
        // The fall speed builds up from step to step while the mob is off the ground.
        moveVector.y += hm::Physics::Of(GetWorld()).Gravity().y * dt * GRAVITY_MULTIPLIER;
    }
    if (jumpPower > 0) {
        // A jump replaces the vertical speed once. Clearing the request leaves the following steps
        // to gravity alone.
        moveVector.y = jumpPower;
        jumpPower = 0;
    }
    if (controller) m_CollisionFlags = controller->Move(moveVector * dt);
    if (speed > 0 && t - lastFoodStep > kFootstepGap) {
        PlayRandomSound(m_FootstepSounds);
        lastFoodStep = t;
    }
}

void Mob::Turn(float dt) {
    hm::Transform& body = GetTransform();
    hm::Quat target;
    if (State == TState::Wander) {
        // Here incAngle is the heading itself; in the other branch it is an offset from the
        // direction to the target.
        target = hm::EulerToQuat({0, incAngle, 0});
    } else {
        // Takes only the yaw, so a target above or below does not tip the body over.
        const float yaw = hm::QuatToEuler(hm::LookRotation(targetPosition - body.Position())).y;
        target = hm::EulerToQuat({0, yaw + incAngle, 0});
        // Cleared after use, and only after half a second without side contact, so the mob keeps
        // its detour while it slides along a wall.
        if (t - lastCollision > kAvoidanceHold) incAngle = 0;
    }
    body.SetRotation(hm::Slerp(body.Rotation(), target, dt * TURN_SPEED));
}

void Mob::FixedUpdate() {
    if (!IsActiveAndEnabled()) return;
    if (delayedDeath) {
        Death(false);
        return;
    }
    t = GetTime().TimeSinceStart();
    bool patrolling = true;
    // The order of the test matters: CheckPlayer runs only when the interval has passed, and a
    // false result means the mob has just been put to sleep.
    if (t - lastCheckPlayerDistance > kCheckInterval && !CheckPlayer(patrolling)) return;
    if (health <= 0) {
        // Respawn sets timeDeath to -1, so it starts once per death although health stays at 0
        // until its routine finishes.
        if (timeDeath > 0 && t - timeDeath > m_RespawnTimeSec) Respawn();
        return;
    }
    // Steps between two checks get this far even while the mob is asleep.
    if (isStop) return;
    // The return for a dead mob above keeps this from running before CRespawn has set timeRespawn.
    // Immortality therefore covers the 2.5 s of coming back plus m_ImmortalityTimeSec.
    if (isImmortal && t - timeRespawn > m_ImmortalityTimeSec) {
        if (hm::MeshRenderer* body = m_SkinnedMesh.Get()) body->SetSharedMaterial(m_Material);
        isImmortal = false;
    }
    if (patrolling && t - lastUpdate > waitForSeconds) PatrolDecision();
    // Idle and Knock stand still without turning, Attack turns on the spot, and the remaining
    // states move and turn.
    switch (State) {
        case TState::Idle:
        case TState::Knock:
            UpdateState();
            return;
        case TState::Attack:
            break;
        default:
            Move(State == TState::Wander ? m_Speed / 2 : m_Speed);
            break;
    }
    // A target other than home means a chase, so the aim follows the player at every step and not
    // just at the checks.
    if (targetPosition != startPosition) {
        if (PlayerController* player = m_PlayerTarget.Get()) {
            targetPosition = player->GetTransform().Position();
        }
    }
    Turn(GetTime().FixedDeltaTime());
    UpdateState();
}

void Mob::OnControllerColliderHit(const hm::ControllerColliderHit& hit) {
    if (!IsActiveAndEnabled()) return;
    if (!initialised_) Init();
    // The flags are those of the previous move: this one stores its own when it returns.
    if (!hm::HasAny(m_CollisionFlags, hm::CollisionFlags::Sides)) return;
    hm::Transform& body = GetTransform();
    if (t - lastJumpTime > kProbeGap) {
        hm::RaycastHit ahead;
        // The ray starts 0.7 m up and reaches 0.5 m ahead, which tells a wall or door from
        // something low enough to jump.
        const hm::Vec3 from = body.Position() + hm::Vec3(0, kProbeHeight, 0);
        if (hm::Physics::Raycast(GetWorld(), from, body.Forward(), kProbeLength, layerMask,
                                 ahead)) {
            if (State == TState::Wander) {
                State = TState::Knock;
                // Restarting the patrol timer holds the knock for about 1.5 s; PatrolDecision then
                // turns Knock back into Wander.
                waitForSeconds = kKnockSeconds;
                lastUpdate = t;
            }
            if (hm::SceneObject* o = ahead.Object()) {
                // A door is clicked in whatever state the mob is, so a chasing mob does it without
                // stopping to knock.
                if (auto* door = o->GetComponent<ObjectDoor>()) door->Click(ahead);
            }
        } else {
            jumpPower = JUMP_HEIGHT;  // something lower than the probe: jump it
        }
        // The stamp is set ahead by a random amount, so probes are more than 5.1 to 5.5 s apart
        // and mobs do not fall into step.
        lastJumpTime = t + Rand.Range(0.1f, 0.5f);
    }
    // A walking mob waits longer between turns than a wandering one, which leaves it more time to
    // head for its target.
    const float gate = State == TState::Walk ? 2.0f : 1.0f;
    if (t - lastChangeAngle > gate && hm::Dot(body.Up(), hit.normal) < kSteepSurface) {
        const float c = 45 * AngleDir(body.Forward(), hit.normal, hm::kVecUp);
        // The sum is a quarter turn with a small spread: 92 to 94 degrees for an AngleDir of 1,
        // -88 to -86 for -1. The spread keeps a mob from repeating exactly the same path in a
        // corner.
        incAngle += c + static_cast<float>(Rand.Range(2, 5));
        incAngle += c;
        lastChangeAngle = t + Rand.Range(0.1f, 0.2f);
    }
    // Each side contact renews the time for which Turn keeps the offset.
    lastCollision = t;
}

void Mob::UpdateState() {
    // Only a change reaches the animator. CheckPlayer sets lastState back to Walk on purpose, so
    // that an attack counts as a change again.
    if (State == lastState) return;
    hm::Animator* a = m_Animator.Get();
    switch (State) {
        case TState::Idle: {
            if (a) a->SetBool("Walk", false);
            const int i = Rand.Range(0, 4);
            if (a) a->SetInteger("Idle", i);
            // The variant is drawn from 0 to 3 whatever the list holds, so a shorter list leaves
            // some variants silent.
            if (i < static_cast<int>(m_IdleSounds.size())) PlayOnce(m_IdleSounds[i]);
            break;
        }
        case TState::Walk:
        case TState::Wander:
        case TState::Turn:
            if (a) a->SetBool("Walk", true);
            break;
        case TState::Attack:
            if (a) a->SetTrigger("Attack");
            break;
        case TState::Knock:
            PlayOnce(m_KnockSound);
            if (a) a->SetTrigger("Knock");
            hm::Log::Info("KnockKnockKnock");
            break;
        case TState::Damage:
            if (a) a->SetTrigger("Damage");
            State = lastState;  // the hurt state lasts for this one update
            break;
        default:
            break;
    }
    lastState = State;
}

void Mob::Damage(float d) {
    if (!IsActiveAndEnabled()) return;
    if (!initialised_) Init();
    t = GetTime().TimeSinceStart();
    // The immortality begins in Respawn, so hits are also ignored while the mob is still coming
    // back.
    if (t - lastDamageTime < kDamageGate || isImmortal) return;
    health -= d;
    if (health <= 0) {
        Death(true);
        PlayOnce(m_DeathSound);
    } else {
        // FixedUpdate passes this on through UpdateState, which then restores the state from
        // before the hit.
        State = TState::Damage;
        PlayOnce(m_PainSound);
    }
    lastDamageTime = t;
}

void Mob::Death(bool kill) {
    // Components are not known yet, so FixedUpdate repeats the call later with false, which awards
    // no score.
    if (!initialised_) {
        delayedDeath = true;
        return;
    }
    if (hm::Animator* a = m_Animator.Get()) a->SetBool("Death", true);
    health = 0;
    SetController(false);
    State = TState::Death;
    // Starts the wait for the respawn that FixedUpdate measures against m_RespawnTimeSec.
    timeDeath = GetTime().TimeSinceStart();
    timeRespawn = -1;
    SetChasing(false);
    if (kill) {
        if (GameManager* gm = GameManager::Instance.Get()) gm->SetScore(gm->Score() + m_Score);
        IProximityNoise::Report(timeDeath + 1, FAR_DISTANCE);
    }
    delayedDeath = false;
}

// Starts the return: the body shows at once in its immortal look, while health, controller and
// movement come back in CRespawn.
void Mob::Respawn() {
    if (hm::Animator* a = m_Animator.Get()) a->SetBool("Death", false);
    if (hm::MeshRenderer* body = m_SkinnedMesh.Get()) {
        // Sleep may have hidden the body while the mob lay dead.
        body->Owner().SetActive(true);
        if (m_Immortal) body->SetSharedMaterial(m_Immortal);
    }
    timeDeath = -1;
    // Ends a routine still waiting from an earlier call, so that health is not given back twice.
    StopRoutine(coroutine);
    coroutine = StartRoutine(CRespawn());
    isImmortal = true;
    hm::AudioSource* source = m_Audio.Get();
    // Sleep disables the audio source, and then the sound is left out.
    if (source && source->IsActiveAndEnabled()) PlayOnce(m_RespawnSound);
    hm::Log::Info("Mob01.Respawn();");
}

hm::Routine Mob::CRespawn() {
    co_await hm::Wait::Seconds(kRespawnDelay);
    // Health above 0 is what lets FixedUpdate go past its dead branch again, given a starting
    // health above 0.
    health = startHealth;
    SetController(true);
    State = TState::Walk;
    timeDeath = -1;
    // The immortality is timed from here, not from the call to Respawn.
    timeRespawn = GetTime().TimeSinceStart();
}

void Mob::OnDisable() {
    // A mob switched off in mid-chase gives up its place in the shared count, as no further step
    // would do it.
    SetChasing(false);
    IProximityNoise::Report(GetTime().TimeSinceStart() + kCheckInterval, FAR_DISTANCE);
}

void Mob::PlayRandomSound(std::vector<std::shared_ptr<hm::AudioClip>>& arr) {
    PlayRandomSoundOn(m_Audio.Get(), Rand, arr);
}

void Mob::PlayRandomSoundOn(hm::AudioSource* source, FastRandom& rand,
                            std::vector<std::shared_ptr<hm::AudioClip>>& arr) {
    const int n = static_cast<int>(arr.size());
    if (n < 2) return;
    // Slot 0 holds the clip played last and is left out of the draw, so no entry plays twice
    // running. With A, B, C and a draw of 2, C plays and the list becomes C, B, A. The caller's
    // list is reordered, and a list of one stays silent.
    const int i = rand.Range(1, n);
    std::shared_ptr<hm::AudioClip> clip = arr[i];
    if (source && clip) {
        source->SetClip(clip);
        source->PlayOneShot(clip);
    }
    arr[i] = arr[0];
    arr[0] = clip;
}

// Tells on which side of fwd the other direction lies, by the sign of its cross product along up.
// With fwd (0, 0, 1), targetDir (1, 0, 0) and up (0, 1, 0) the result is 1; parallel or opposite
// directions give 0, and then a wall adds only the small random turn.
float Mob::AngleDir(hm::Vec3 fwd, hm::Vec3 targetDir, hm::Vec3 up) {
    const float dir = hm::Dot(hm::Cross(fwd, targetDir), up);
    if (dir > 0) return 1;
    if (dir < 0) return -1;
    return 0;
}

}  // namespace game
