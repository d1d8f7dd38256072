// PlayerController, its condition: health, first aid, the shield, death, teleports, the
// fog sphere, the dark and normal colours, the bars and the player's own audio source.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/core/Utils.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHeadBob.h"
#include "game/player/UIButton.h"
#include "game/player/Vibration.h"
#include "game/ui/InventorySystem.h"
#include "game/ui/ItemData.h"

namespace game {
namespace {

// Switches the overlay's object on before starting its default clip, so an overlay that was left
// inactive can be shown again. An unset overlay is skipped.
void PlayOverlay(const hm::Ref<hm::Animation>& overlay) {
    if (hm::Animation* animation = overlay.Get()) {
        animation->Owner().SetActive(true);
        animation->Play();
    }
}

void PlayOnce(const hm::Ref<hm::AudioSource>& source, const std::shared_ptr<hm::AudioClip>& clip,
              float volume = 1) {
    hm::AudioSource* s = source.Get();
    if (s && clip) s->PlayOneShot(clip, volume);
}

}  // namespace

// Damage and FirstAid both write through this clamp. It makes an exact 0 reachable, which Damage
// tests for: 20 less 30 gives 0, not -10.
void PlayerController::SetHealth(float value) {
    health = std::clamp(value, 0.0f, 100.0f);
}

// Accepts at most one hit per DAMAGE_GATE seconds. Hits inside the gate are dropped, not added up,
// so several enemies striking together cost the health of the first one.
void PlayerController::Damage(float d) {
    if (!IsActive) return;
    const float t = GetTime().TimeSinceStart();
    // lastDamageTime may lie in the future, set there by ProtectDamage or Teleport. The difference
    // is then negative and the hit is refused.
    if (!(t - lastDamageTime > DAMAGE_GATE)) return;
    lastDamageTime = t;
    HitBlood();
    Vibration::Vibrate(GetWorld(), 20);
    // Immortality spares the health alone; the blood overlay, the vibration, the pain cry and the
    // gate work as for any hit.
    if (!IsImmortal()) SetHealth(health - d);
    if (health == 0) {
        Death();
    } else {
        PlayRandomSound(m_PainSounds);
    }
}

void PlayerController::SetDamage(float d) {
    if (PlayerController* player = Instance.Get()) player->Damage(d);
}

// Called once per frame from Update. doFirstAid marks the current press as handled and is cleared
// by the first call that finds the button up.
void PlayerController::FirstAid() {
    const bool held = m_UIFirstAid && m_UIFirstAid->IsDown();
    if (doFirstAid) {
        if (!held) doFirstAid = false;
        return;
    }
    if (!held) return;
    // At full health or without a kit nothing is used, yet the press still counts as handled. A
    // player hurt while holding the button has to let go and press again.
    if (health < 100 && InventorySystem::HasItem(m_FirstAid)) {
        InventorySystem::RemoveItem(m_FirstAid);
        SetHealth(health + FIRST_AID_COUNT);
        HitFirstAid();
    }
    // Holding the button uses one kit only.
    doFirstAid = true;
}

// Hands the body from the character controller to the physics and ends the player's control.
// IsActive guards against a second run, so it is cleared at the very end.
void PlayerController::Death() {
    if (!IsActive) return;
    hm::Log::Info("PlayerController.Death()");
    hm::CharacterController* controller = m_CharacterController.Get();
    // The capsule takes over the controller's shape so that the falling body has a collider of the
    // same size. An existing capsule is kept as it is.
    if (!GetComponent<hm::CapsuleCollider>() && controller) {
        auto* capsule = Owner().AddComponent<hm::CapsuleCollider>();
        // Re-enabled so that the physics takes the capsule with its real size.
        capsule->SetEnabled(false);
        capsule->radius = controller->radius;
        capsule->height = controller->height;
        capsule->center = controller->center;
        capsule->SetEnabled(true);
    }
    // Start made the body kinematic and weightless; both are reversed here so that forces and
    // gravity act on it.
    if (hm::Rigidbody* body = m_RigidBody.Get()) {
        body->useGravity = true;
        body->isKinematic = false;
        body->drag = 15;
        body->angularDrag = 1;
        body->continuousCollision = true;
        // Up and a turn about the forward axis: the body tips over.
        body->AddForce(GetTransform().Up() * 10.0f, hm::ForceMode::Impulse);
        body->AddTorque(GetTransform().Forward(), hm::ForceMode::Impulse);
    }
    GameManager::ShowHintText("gameover", 10, false, true);
    if (hm::Animation* blood = m_UIBlood.Get()) {
        blood->Owner().SetActive(true);
        blood->Play("BloodAnimation");
        if (hm::AnimationState* state = blood->State("BloodAnimation")) {
            // Speed 0 holds the blood clip just after its beginning, so the overlay stays on the
            // screen instead of playing through.
            state->SetTime(0.01f);
            state->SetSpeed(0);
        }
    }
    PlayOnce(m_Audio, m_DeathSound);
    UpdateInteractionIcon(InteractionType::HideAll);
    // FixedUpdate stops refreshing the bars once IsActive is false, so the final values are drawn
    // here.
    UpdateUIControls();
    GameManager::GameOver();
    IsActive = false;
}

void PlayerController::HitBlood() {
    PlayOverlay(m_UIBlood);
    if (PlayerHeadBob* bob = m_PlayerHeadBob.Get()) bob->Peck();
}

void PlayerController::HitFirstAid() {
    PlayOverlay(m_UIFirstAidBlackOut);
    PlayOnce(m_Audio, m_FirstAidSound);
    if (PlayerHeadBob* bob = m_PlayerHeadBob.Get()) bob->Peck();
}

// Moves the time of the last damage ahead, which makes Damage refuse hits for t plus the gate. At
// time 100 with t = 5, a hit counts again once more than DAMAGE_GATE has passed since 105. The
// value is overwritten, so a shorter call made later also shortens the protection.
void PlayerController::ProtectDamage(float t) {
    lastDamageTime = GetTime().TimeSinceStart() + t;
}

void PlayerController::KickBack() {
    // Just a request: Update applies the push in its next active frame and clears the flag, so
    // several calls before that give one push.
    IsKickBack = true;
}

// Raises the shield if it is down and its item is carried. The time t must come from the
// TimeSinceStart clock, because GetLastMobCheck subtracts the stored value from that clock.
void PlayerController::CheckShield(float t, float /*d*/) {
    PlayerController* player = Instance.Get();
    if (!player || !(t - player->lastCheckShield > SHIELD_CHECK_INTERVAL)) return;
    hm::SceneObject* shield = player->m_Shield.Get();
    if (shield && !shield->ActiveSelf() && InventorySystem::HasItem(player->m_ShieldItem)) {
        shield->SetActive(true);
        // If something else switched the shield off early, its old routine is still waiting and
        // would hide the new shield too soon.
        player->StopRoutine(player->shieldCoroutine);
        player->shieldCoroutine = player->StartRoutine(player->CShieldStop());
        PlayOnce(player->m_Audio, player->m_ShieldSound);
    }
    // Stamped even when no shield was raised, so the value tells of the last accepted check. Calls
    // inside the interval leave it alone.
    player->lastCheckShield = t;
}

hm::Routine PlayerController::CShieldStop() {
    co_await hm::Wait::Seconds(3);
    if (hm::SceneObject* shield = m_Shield.Get()) shield->SetActive(false);
    // The item is paid for when the shield ends, not when it goes up, so it remains in the
    // inventory for these 3 s.
    InventorySystem::RemoveItem(m_ShieldItem);
}

float PlayerController::GetLastMobCheck() {
    PlayerController* player = Instance.Get();
    // Without a player the answer is 0, the same as for a check made this very moment.
    if (!player) return 0;
    return player->GetTime().TimeSinceStart() - player->lastCheckShield;
}

// Places the player at once and blocks Update and FixedUpdate through isTeleport, so no Move or
// ray runs until CEndTeleport clears it. A teleport requested in that time is ignored.
void PlayerController::Teleport(hm::Vec3 pos, hm::Quat rot) {
    PlayerController* player = Instance.Get();
    if (!player || player->isTeleport) return;
    hm::Log::Info("PlayerController.Teleport()");
    player->isTeleport = true;
    // Works like ProtectDamage(5): no hit counts for 5 s plus the gate after arrival.
    player->lastDamageTime = player->GetTime().TimeSinceStart() + 5;
    hm::Transform& body = player->GetTransform();
    body.SetPosition(pos);
    player->inputVelocity = hm::Vec3(0, 0, 0);
    // Walk derives the horizontal velocity from this smoothed direction. Left as it was, it would
    // carry the old walk on at the destination.
    player->desiredMove = hm::Vec3(0, 0, 0);
    player->Axis = hm::Vec2(0, 0);
    // The rotation is split up: its yaw turns the body here, its pitch goes to Axis.y for Look to
    // put on the camera in the next active frame, and its roll is dropped.
    const hm::Vec3 euler = hm::QuatToEuler(rot);
    body.SetRotation(hm::EulerToQuat({0, Utils::GetNormalAngle(euler.y, false), 0}));
    player->Axis.y = Utils::GetNormalAngle(euler.x, false);
    PlayOverlay(player->m_UIWakeUp);
    player->StartRoutine(player->CEndTeleport());
}

hm::Routine PlayerController::CEndTeleport() {
    // The wait follows the physics step: with steps of 0.02 s it lasts 0.04 s.
    co_await hm::Wait::Seconds(2.0 * GetTime().FixedDeltaTime());
    isTeleport = false;
}

// Eases the fog towards the player in x and z while it keeps its own height. SmoothDamp stores its
// velocity in fogVelocity between calls, and the clip speed is derived from that.
void PlayerController::FollowFog() {
    hm::Animation* fog = m_FogSphere.Get();
    if (!fog || !fog->IsActiveAndEnabled()) return;
    hm::Transform& sphere = fog->GetTransform();
    const hm::Vec3 player = GetTransform().Position();
    const hm::Vec3 from = sphere.Position();
    sphere.SetPosition(hm::SmoothDamp(from, {player.x, from.y, player.z}, fogVelocity,
                                      FOG_MOVE_SPEED, GetTime().DeltaTime()));
    if (hm::AnimationState* state = fog->State("FogAnimation")) {
        const float x = fogVelocity.x + 1;
        const float z = fogVelocity.z + 1;
        // The faster the fog drifts towards positive x or z, the faster its clip runs. A velocity
        // of (2, 0) gives 3 * 3 + 1 * 1 = 10 before the factor; the limits keep the result between
        // 1 and 7.
        state->SetSpeed(std::clamp((x * x + z * z) * FOG_ANIMATION_SPEED, 1.0f, 7.0f));
    }
}

// False also when there is no player or the fog object is set but inactive.
bool PlayerController::Fog() {
    PlayerController* player = Instance.Get();
    const hm::Animation* fog = player ? player->m_FogSphere.Get() : nullptr;
    return fog && fog->IsActiveAndEnabled();
}

void PlayerController::SetFog(bool value) {
    PlayerController* player = Instance.Get();
    if (!player) return;
    if (hm::Animation* fog = player->m_FogSphere.Get()) fog->Owner().SetActive(value);
}

void PlayerController::SetFieldOfView(float degrees) {
    PlayerController* player = Instance.Get();
    hm::Camera* camera = player ? player->m_Camera.Get() : nullptr;
    if (!camera) return;
    // Goes through the settings' clamp, so a caller may pass a raw value.
    camera->fieldOfView = SGameSettings::ClampFov(degrees);
}

void PlayerController::FogActive(bool b) {
    if (hm::Animation* fog = m_FogSphere.Get()) fog->Owner().SetActive(b);
}

void PlayerController::SetColor(bool black, bool animate) {
    // Stored before the player is looked up, so the wish is remembered even when no player exists
    // yet.
    isBlack_ = black;
    PlayerController* player = Instance.Get();
    if (!player) return;
    // A change still running would keep pulling the colours towards its old target, also after an
    // immediate change.
    player->StopRoutine(player->coroutineColor);
    const hm::Color target = black ? player->m_BlackColor : player->m_NormalColor;
    if (animate) {
        player->coroutineColor = player->StartRoutine(player->CChangeColor(target));
    } else {
        player->ApplyBackground(target);
    }
}

// Background and fog get the same colour, so that distant fogged objects blend into the backdrop.
void PlayerController::ApplyBackground(hm::Color c) {
    if (hm::Camera* camera = m_Camera.Get()) camera->backgroundColor = c;
    if (auto* settings = GetWorld().TryService<hm::RenderSettings>()) settings->fogColor = c;
}

hm::Routine PlayerController::CChangeColor(hm::Color to) {
    // An interrupted change leaves its elapsed time for this one to continue.
    while (changeColorTime < 5) {
        co_await hm::Wait::FixedStep();
        const float step = GetTime().FixedDeltaTime();
        // Each step covers this share of the remaining difference, so the change is fast at first
        // and then slows down. With steps of 0.02 s the share is 1 %, and over the full 5 s about
        // 92 % of the difference is covered.
        const float f = step * 0.5f;
        if (hm::Camera* camera = m_Camera.Get()) {
            hm::Color& c = camera->backgroundColor;
            c = {c.r + (to.r - c.r) * f, c.g + (to.g - c.g) * f, c.b + (to.b - c.b) * f,
                 c.a + (to.a - c.a) * f};
            // The camera's colour is the running value; this copies it to the fog so that the two
            // stay equal.
            ApplyBackground(c);
        }
        changeColorTime += step;
    }
    // Reached only when the time has run out. A routine stopped earlier never gets here, which is
    // how its elapsed time is left behind.
    changeColorTime = 0;
}

void PlayerController::UpdateUIControls() {
    // Maps 0 to 100 onto a fill of 0 to 1: a stamina of 75 fills 0.75 of the bar.
    if (hm::Image* bar = m_UIStamina.Get()) bar->fillAmount = stamina * 0.01f;
    if (hm::Image* bar = m_UIHealth.Get()) bar->fillAmount = health * 0.01f;
}

void PlayerController::PlaySound(std::shared_ptr<hm::AudioClip> ac, float volume, bool force) {
    PlayerController* player = Instance.Get();
    hm::AudioSource* source = player ? player->m_Audio.Get() : nullptr;
    if (!source || !ac) return;
    // Without force the clip is dropped, not queued, while the source is playing; with force it is
    // started over whatever plays.
    if (force || !source->IsPlaying()) source->PlayOneShot(std::move(ac), volume);
}

void PlayerController::StopSound() {
    PlayerController* player = Instance.Get();
    if (hm::AudioSource* source = player ? player->m_Audio.Get() : nullptr) source->Stop();
}

void PlayerController::PlayGetItemSound() {
    if (PlayerController* player = Instance.Get())
        PlayOnce(player->m_Audio, player->m_GetItemSound);
}

void PlayerController::PlayRandomSound(std::vector<std::shared_ptr<hm::AudioClip>>& arr) {
    const int n = static_cast<int>(arr.size());
    hm::AudioSource* source = m_Audio.Get();
    // Entry 0 is never picked, so a list needs two entries to make a sound; a shorter one stays
    // silent.
    if (n < 2 || !source) return;
    // Never entry 0: the clip played last waits there for one turn.
    const auto j = static_cast<size_t>(Rand.Range(1, n));
    source->SetClip(arr[j]);
    if (arr[j]) source->PlayOneShot(arr[j]);
    // The array is passed by reference because its order is the memory. From A, B, C with j = 2, C
    // plays and the order becomes C, B, A, so the next pick is A or B and no clip plays twice
    // running.
    std::swap(arr[j], arr[0]);
}

}  // namespace game
