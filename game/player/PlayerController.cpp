/*
 * Update reads the input once per frame, turns head and body, builds up moveDirection and spends
 * it in a single controller Move. FixedUpdate handles the fog, landings, interaction rays and
 * bars, then clears the click. Both rest while a teleport is under way or IsActive is false. Awake
 * claims the shared Instance that the static functions act on, and Start looks up the components,
 * which later code tests for null. Speed, stamina and the run latch are all decided in Walk.
 */
#include "game/player/PlayerController.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/ProjectSettings.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/core/Layers.h"
#include "game/core/Params.h"
#include "game/core/SecondsText.h"
#include "game/player/PlayerHeadBob.h"
#include "game/player/UIButton.h"
#include "game/player/UIJoystick.h"
#include "game/player/UILook.h"
#include "game/ui/InventorySystem.h"
#include "game/ui/ItemData.h"

namespace game {
namespace {

// A button that is not set counts as not pressed, so callers need no test of their own.
bool Held(const hm::Ref<UIButton>& button) {
    const UIButton* b = button.Get();
    return b && b->IsDown();
}

}  // namespace

// The one player that the static functions work on. It is claimed in Awake and can be empty, so
// they test it before use.
hm::Ref<PlayerController> PlayerController::Instance;

HM_REGISTER_TYPE(PlayerController)

void PlayerController::Reflect(hm::TypeBuilder<PlayerController>& type) {
    using P = PlayerController;
    type.Describe(
        "The first-person player: movement, interaction rays, carrying, health, "
        "shield, death, teleports, fog sphere, colours and its own audio source.");
    type.Field("m_UIJoystick", &P::m_UIJoystick, "Movement input");
    type.Field("m_MouseLook", &P::m_MouseLook, "Look input");
    type.Field("m_UIUse", &P::m_UIUse, "Use button");
    type.Field("m_UIUse2", &P::m_UIUse2, "Second use button");
    type.Field("m_UIMove", &P::m_UIMove, "Move (carry) button");
    type.Field("m_UIEye", &P::m_UIEye, "Look-at button");
    type.Field("m_UIJump", &P::m_UIJump, "Jump button");
    type.Field("m_UIRun", &P::m_UIRun, "Run button");
    type.Field("m_UIDrop", &P::m_UIDrop, "Drop button");
    type.Field("m_UIFirstAid", &P::m_UIFirstAid, "First-aid button");
    type.Field("m_UICross", &P::m_UICross, "Crosshair image");
    type.Field("m_UIHealth", &P::m_UIHealth, "Health bar; fill amount = health / 100");
    type.Field("m_UIStamina", &P::m_UIStamina, "Stamina bar; fill amount = stamina / 100");
    type.Field("m_UIBlood", &P::m_UIBlood, "Blood overlay, clip \"BloodAnimation\"");
    type.Field("m_UIFirstAidBlackOut", &P::m_UIFirstAidBlackOut, "Healing overlay");
    type.Field("m_UIWakeUp", &P::m_UIWakeUp, "Wake-up overlay, at start and after a teleport");
    type.Field("m_Camera", &P::m_Camera, "The eyes: a child whose local pitch follows the look");
    type.Field("m_HandsPoint", &P::m_HandsPoint, "Where carried objects are held");
    type.Field("m_Shield", &P::m_Shield, "The protective shield object");
    type.Field("m_FogSphere", &P::m_FogSphere, "Fog around the player, clip \"FogAnimation\"");
    type.Field("m_FirstAid", &P::m_FirstAid, "First-aid kit item").Required();
    type.Field("m_ShieldItem", &P::m_ShieldItem, "Shield item").Required();
    type.Field("m_SteroidsItem", &P::m_SteroidsItem, "Steroid item: endless breath").Required();
    type.Field("m_FootstepFloorSounds", &P::m_FootstepFloorSounds, "Footsteps off terrain");
    type.Field("m_FootstepTerrainSounds", &P::m_FootstepTerrainSounds, "Footsteps on terrain");
    type.Field("m_PainSounds", &P::m_PainSounds, "Pain cries");
    type.Field("m_DeathSound", &P::m_DeathSound, "Death");
    type.Field("m_OutBreathSound", &P::m_OutBreathSound, "Out of breath");
    type.Field("m_CatchAndCarry", &P::m_CatchAndCarry, "Picking something up to carry");
    type.Field("m_FirstAidSound", &P::m_FirstAidSound, "Healing");
    type.Field("m_GetItemSound", &P::m_GetItemSound, "Item taken");
    type.Field("m_ShieldSound", &P::m_ShieldSound, "Shield raised");
    type.Field("m_walkSpeed", &P::m_walkSpeed, "Walking speed, m/s");
    type.Field("m_runSpeed", &P::m_runSpeed, "Running speed, m/s");
    type.Field("m_JumpHeight", &P::m_JumpHeight, "Upward speed at take-off, m/s");
    type.Field("m_BlackColor", &P::m_BlackColor, "Background and fog colour when dark");
    type.Field("m_NormalColor", &P::m_NormalColor, "Background and fog colour normally");
    type.Field("IsActive", &P::IsActive, "The player is in control");

    type.State("m_CollisionFlags", &P::m_CollisionFlags, "Sides touched by the last move (bits)");
    type.State("desiredMove", &P::desiredMove, "Smoothed movement direction");
    type.State("moveDirection", &P::moveDirection, "Velocity, m/s");
    type.State("inputVelocity", &P::inputVelocity);
    type.State("fogVelocity", &P::fogVelocity);
    type.State("lastIcon", &P::lastIcon);
    type.State("objCarry", &P::objCarry, "The carried object");
    type.State("health", &P::health, "0 .. 100");
    type.State("stamina", &P::stamina, "0 .. about 100");
    type.State("Axis", &P::Axis, "x body yaw, y camera pitch (down positive), degrees");
    type.State("layerMask", &P::layerMask, "Layers of the interaction rays");
    type.State("raycastTime", &P::raycastTime, "Scaled time of the last aiming ray, s");
    type.State("clickTime", &P::clickTime, "Scaled time of the last press or click, s");
    type.State("lastDamageTime", &P::lastDamageTime, "Scaled time of the last damage, s");
    type.State("updateControlTime", &P::updateControlTime,
               "Scaled time of the last bar refresh, s");
    type.State("lastYPosition", &P::lastYPosition, "Highest height in the air, m");
    type.State("timeBreath", &P::timeBreath, "Running since the last out-of-breath sound, s");
    type.State("lastCheckShield", &P::lastCheckShield, "Scaled time of the last enemy check, s");
    type.State("lastOnGround", &P::lastOnGround, "In the air at the last physics step");
    type.State("doClick", &P::doClick);
    type.State("doJump", &P::doJump);
    type.State("doUse", &P::doUse);
    type.State("stopRun", &P::stopRun);
    type.State("doFirstAid", &P::doFirstAid);
    type.State("isTeleport", &P::isTeleport);
    type.State("keyDown", &P::keyDown);
    type.State("IsKickBack", &P::IsKickBack);
    type.State("changeColorTime", &P::changeColorTime, "Progress of a colour change, s");
    type.Property("Health", [](const P& p) { return p.Health(); });
    type.Property("OnTerrain", [](const P& p) { return p.OnTerrain(); });
    type.Property("IsImmortal", [](const P& p) { return p.IsImmortal(); });
    type.Property("IsEndlessBreath", [](const P& p) { return p.IsEndlessBreath(); });
    // Static functions are wrapped in lambdas that ignore the instance they are given.
    type.Property("IsConnectedJoystic", [](const P&) { return IsConnectedJoystic(); });
    type.Property("IsBlack", [](const P&) { return IsBlack(); });
    type.Property("Fog", [](const P&) { return Fog(); });

    type.Operation("OnJoysticConnected", &P::OnJoysticConnected);
    type.Operation("OnJoysticDisconnected", &P::OnJoysticDisconnected);
    type.Operation("EnableUIButtons", &P::EnableUIButtons, "Shows the jump, run and joystick");
    type.Operation("OnFootStep", &P::OnFootStep);
    type.Operation("UpdateInteractionIcon", &P::UpdateInteractionIcon);
    type.Operation("ActiveOn", &P::ActiveOn, "Gives control back");
    type.Operation("ActiveOff", &P::ActiveOff, "Takes control away");
    type.OperationFn<hm::Ref<hm::SceneObject>>(
        "CatchAndCarry", [](P&, const hm::Ref<hm::SceneObject>& obj) { CatchAndCarry(obj.Get()); },
        "Takes the object into the hands");
    type.OperationFn("ResetClickTime", [](P&) { ResetClickTime(); });
    type.Operation("Damage", &P::Damage, "Health to take away");
    type.Operation("Death", &P::Death);
    type.Operation("HitBlood", &P::HitBlood);
    type.Operation("HitFirstAid", &P::HitFirstAid);
    // The description is built from the constant, so it stays right when DAMAGE_GATE changes.
    type.Operation("ProtectDamage", &P::ProtectDamage,
                   "Seconds without damage (plus " + SecondsText(DAMAGE_GATE) + ")");
    type.Operation("KickBack", &P::KickBack, "Pushes the player back at the next frame");
    type.Operation("FogActive", &P::FogActive);
    type.OperationFn<bool>(
        "SetColorDark", [](P&, bool black) { SetColor(black, true); },
        "Eases to the dark (true) or the normal colour");
    type.Operation("UpdateUIControls", &P::UpdateUIControls);
    type.OperationFn<bool>("SetIsImmortal", [](P& p, bool v) { p.SetIsImmortal(v); });
    type.OperationFn<bool>("SetIsEndlessBreath", [](P& p, bool v) { p.SetIsEndlessBreath(v); });
    // Writing 0 here does not start Death by itself; the next accepted Damage finds the health at
    // 0 and does.
    type.OperationFn<float>("SetHealth", [](P& p, float v) { p.SetHealth(v); });
    type.OperationFn("StopSound", [](P&) { StopSound(); });
    type.OperationFn("PlayGetItemSound", [](P&) { PlayGetItemSound(); });
}

// The first player keeps the Instance. A second one destroys its own object and returns before it
// can take the reference over.
void PlayerController::Awake() {
    if (Instance && Instance.Get() != this) {
        GetWorld().Destroy(&Owner());
        return;
    }
    Instance = this;
}

void PlayerController::Start() {
    m_CharacterController = GetComponent<hm::CharacterController>();
    m_RigidBody = GetComponent<hm::Rigidbody>();
    if (hm::Rigidbody* body = m_RigidBody.Get()) {
        // While alive the body is moved by the character controller, so the physics must not pull
        // at it. Death reverses both settings.
        body->useGravity = false;
        body->isKinematic = true;
    }
    m_Audio = GetComponent<hm::AudioSource>();
    m_PlayerHeadBob = GetComponentInChildren<PlayerHeadBob>();
    if (PlayerHeadBob* bob = m_PlayerHeadBob.Get()) {
        // The listener captures this, so its handle is kept and OnDestroy removes it; otherwise a
        // head bob that outlives the player would call into a destroyed object.
        stepListener_ = bob->OnStep.AddListener([this] { OnFootStep(); });
    }
    if (const auto* project = GetWorld().TryService<const hm::ProjectSettings>()) {
        // The interaction rays start at the player, so its own layer has to be left out along with
        // the two others. Without project settings the mask keeps its initial value.
        layerMask = hm::LayerMask::AllExcept(
            *project, {Layers::kPlayerName, Layers::kIgnoreRaycastName, Layers::kPlayerWallName});
    }
    if (hm::SceneObject* shield = m_Shield.Get()) shield->SetActive(false);
    if (hm::Animation* wake = m_UIWakeUp.Get()) {
        wake->Owner().SetActive(true);
        wake->Play();
    }
    // A pad detected in an earlier scene plays on: its flag outlives the load, while the
    // new scene's game manager starts in the mode its level gives.
    if (IsConnectedJoystic()) {
        if (GameManager* gm = GameManager::Instance.Get()) gm->SetKeyboardControl(true);
    }
    // Asked after the pad check above, which may just have switched the mode on.
    if (KeyboardMode()) EnableUIButtons(false);
    SetFieldOfView(GameManager::GameSettings.fov);
}

void PlayerController::OnDestroy() {
    if (PlayerHeadBob* bob = m_PlayerHeadBob.Get()) bob->OnStep.RemoveListener(stepListener_);
}

// Without a game manager the answer is false, which leaves the on-screen buttons shown.
bool PlayerController::KeyboardMode() const {
    GameManager* gm = GameManager::Instance.Get();
    return gm && gm->KeyboardControl();
}

bool PlayerController::Running() const {
    // Tells that running is asked for, not that the player is fast: it stays true while the run
    // button is held with no breath left.
    return running_;
}

hm::Camera* PlayerController::PlayerCamera() const {
    return m_Camera.Get();
}

hm::CharacterController* PlayerController::PlayerCharacterController() const {
    return m_CharacterController.Get();
}

// The order of the calls matters. Look turns the body before Walk takes its directions from it,
// and Walk overwrites x and z of moveDirection, so the kick has to be added after it. Jump and
// gravity work on y alone, and Move comes last with the finished velocity.
void PlayerController::Update() {
    const hm::Time& time = GetTime();
    // A time scale of 0 means a paused game: neither look nor buttons are handled then.
    if (isTeleport || !IsActive || time.TimeScale() == 0) return;
    hm::CharacterController* controller = m_CharacterController.Get();
    const float t = time.TimeSinceStart();
    const float dt = time.DeltaTime();
    DetectGamepad();
    ReadClickInput(t);
    Look();
    Walk(dt);
    Jump();
    FirstAid();
    if (controller && !controller->isGrounded()) {
        const float gravity = hm::Physics::Of(GetWorld()).Gravity().y;
        // Gravity adds to the velocity here and Move multiplies by dt once more, turning
        // acceleration into speed and speed into distance. It is added in the air only.
        moveDirection.y += gravity * GRAVITY_MULTIPLIER * dt;
    }
    if (IsKickBack) {
        // A push of 3 m/s backwards. Walk writes x and z anew in the next frame, so it lasts for
        // one Move.
        moveDirection -= GetTransform().Forward() * 3.0f;
        IsKickBack = false;
    }
    if (controller) m_CollisionFlags = controller->Move(moveDirection * dt);
}

void PlayerController::DetectGamepad() {
    const auto* input = GetWorld().TryService<hm::Input>();
    // A pad is recognised by the first press of this button, and the flag keeps later presses from
    // repeating the switch.
    if (input && input->GetPadButton("a") && !IsConnectedJoystic()) OnJoysticConnected();
}

void PlayerController::Look() {
    const UILook* look = m_MouseLook.Get();
    const hm::Vec2 head = look ? look->HeadPosition() : hm::Vec2(0, 0);
    // Looking up lowers the pitch, which is held between 80 degrees up and 90 down: from -75, a
    // head movement of 10 would give -85 and ends at -80. The pitch is stored here, not read back
    // from the camera.
    Axis.y = std::clamp(Axis.y - head.y, -80.0f, 90.0f);
    if (hm::Camera* camera = m_Camera.Get()) {
        camera->GetTransform().SetLocalRotation(hm::EulerToQuat({Axis.y, 0, 0}));
    }
    hm::Transform& body = GetTransform();
    // The yaw is read from the body every time, so a turn made elsewhere, as by Teleport, is kept
    // and not undone.
    Axis.x = body.LocalEulerAngles().y + head.x;
    body.SetLocalRotation(hm::EulerToQuat({0, Axis.x, 0}));
}

// Turns stick and run button into a smoothed horizontal velocity and keeps the stamina. It writes
// only x and z of moveDirection; the vertical speed belongs to Jump and gravity.
void PlayerController::Walk(float dt) {
    hm::Transform& body = GetTransform();
    const UIJoystick* joystick = m_UIJoystick.Get();
    const hm::Vec3 stick = joystick ? joystick->StickPosition() : hm::Vec3(0, 0, 0);
    // The stick's y becomes the body's forward axis, so pushing up walks where the player faces.
    hm::Vec3 target = body.TransformDirection({stick.x, 0, stick.y});
    target.y = 0;
    const bool runHeld = Held(m_UIRun);
    if (GameManager::GameSettings.runtoggle) {
        // Only the change from released to pressed flips the latch; otherwise a held button would
        // flip it in every frame.
        if (runHeld && !runHeldBefore_) runLatched_ = !runLatched_;
    } else {
        // Drops a latch left over when the toggle setting is turned off during a run.
        runLatched_ = false;
    }
    runHeldBefore_ = runHeld;
    // With the toggle on, the press that unlatches still counts as held, so the run ends when the
    // button is let go.
    running_ = runHeld || runLatched_;
    // The run button alone runs forward; a latched run with the button up ends when the
    // player stops steering.
    if (running_ && target == hm::Vec3(0, 0, 0)) {
        if (runHeld) {
            target = body.Forward();
        } else {
            running_ = runLatched_ = false;
        }
    }

    float speed = m_walkSpeed;
    // Carrying slows the walk to 70 %, so 3 m/s becomes 2.1, and rules out running. Stamina
    // neither falls nor recovers meanwhile, since all of that is in the other branch. Endless
    // breath lifts the limit.
    if (objCarry && !IsEndlessBreath()) {
        speed = m_walkSpeed * 0.7f;
    } else {
        if (running_) {
            // Stamina above 1 is needed to run, and a run that used it up stays blocked by
            // stopRun.
            if (stamina > 1 && !stopRun) {
                speed = m_runSpeed;
                stamina -= Params::staminaCounter * dt;
                timeBreath += dt;
            } else {
                // The gasp is for long runs only. The counter restarts here and does not grow
                // while stopRun is set, so one exhausted run gasps once.
                if (timeBreath > TIME_TO_OUT_BREATH) {
                    PlaySound(m_OutBreathSound, 1, true);
                    timeBreath = 0;
                }
                // Stays set until running is given up. Without it the stamina would recover to
                // just over 1 and the run would start and stop again every few frames.
                stopRun = true;
                runLatched_ = false;  // out of breath: a toggled run must be pressed again
                // Endless breath does not stop the stamina from running out; it keeps the run
                // speed when that happens.
                if (IsEndlessBreath()) speed = m_runSpeed;
            }
        } else {
            timeBreath = 0;
            stopRun = false;
        }
        // Recovers 5 points a second, also for a player out of breath who still holds the button,
        // so going from 0 to 100 takes 20 s. The last step may end slightly above 100.
        if (stamina < 100 && (!running_ || stopRun)) stamina += 5 * dt;
    }

    // A frame of zero length leaves the smoothed direction and its velocity as they were.
    if (dt > 0)
        desiredMove = hm::SmoothDamp(desiredMove, target, inputVelocity, SMOOTH_MOVIE_MAX, dt);
    moveDirection.x = speed * desiredMove.x;
    moveDirection.z = speed * desiredMove.z;
    if (PlayerHeadBob* bob = m_PlayerHeadBob.Get()) {
        // The head bob is told of a speed only when it differs from the one it has.
        if (bob->_speed != speed) bob->SetSpeed(speed);
    }
}

// Works on the ground only. doJump makes a held button jump once: it is cleared when the button is
// found up on the ground, so a press made in the air and still held at landing does not jump.
void PlayerController::Jump() {
    const hm::CharacterController* controller = m_CharacterController.Get();
    if (!controller || !controller->isGrounded()) return;
    const bool jumpHeld = Held(m_UIJump);
    if (doJump) {
        if (!jumpHeld) doJump = false;
    } else if (jumpHeld) {
        doJump = true;
        // Despite its name this is a speed. With a total downward pull of 20 m/s², a take-off at 6
        // m/s rises 36 / 40 = 0.9 m.
        moveDirection.y = m_JumpHeight;
    }
}

void PlayerController::LateUpdate() {
    // After every update has moved the body, the head and the hands point.
    KeepCarriedInFront();
}

// The aiming and tap rays run before the click is cleared below, so a click noted between two
// physics steps is seen by them once.
void PlayerController::FixedUpdate() {
    if (!IsActive || isTeleport) return;
    const float t = GetTime().TimeSinceStart();
    FollowFog();
    DetectLanding();
    const bool aimed = AimingRay(t);
    TapRay();
    DropCarried();
    // Limits the bar refresh to less than 20 times a second of game time.
    if (t - updateControlTime > 0.05f) {
        UpdateUIControls();
        updateControlTime = t;
    }
    doClick = false;
    // A keyboard use waits for the next aiming ray (at most 0.1 s), which clicks what it
    // finds or drops the use; while carrying there is no aiming ray to wait for.
    if (aimed || objCarry) doUse = false;
}

// Compares the ground height with the highest point since the player last stood. On the ground
// that point is reset in each step, so walking down a long slope never adds up to a fall.
void PlayerController::DetectLanding() {
    const hm::CharacterController* controller = m_CharacterController.Get();
    if (!controller) return;
    const float height = GetTransform().Position().y;
    if (controller->isGrounded()) {
        // The harm is a flat 30 however deep the fall, and it passes through the damage gate. With
        // a limit of 4, a drop from 12 m to 7 m gives -5 and hurts, while one to 9 m does not.
        if (height - lastYPosition < -MAX_HIGHT_FOR_DAMAGE) Damage(30);
        // The flag is true after a step in the air, so this is the moment of landing, which sounds
        // like a footstep.
        if (lastOnGround) {
            OnFootStep();
            lastOnGround = false;
        }
        // Measured from the ground last stood on, so that ground below a world height of
        // -4 m is not taken for the end of a long fall.
        lastYPosition = height;
    } else {
        // Keeps the peak, so the rise of a jump counts too: up from 0 to 1 m and down to -3.5 m is
        // a fall of 4.5 m.
        if (height > lastYPosition) lastYPosition = height;
        lastOnGround = true;
    }
}

void PlayerController::OnControllerColliderHit(const hm::ControllerColliderHit& hit) {
    // The flags must be Below and nothing else. While a wall or ceiling is touched as well, the
    // surface found last stays valid, so brushing a wall does not change the footsteps.
    if (!IsActive || m_CollisionFlags != hm::CollisionFlags::Below) return;
    if (hm::SceneObject* touched = hit.Object()) onTerrain_ = touched->Layer() == Layers::kTerrain;
}

void PlayerController::OnJoysticConnected() {
    hm::Log::Info("Joystick Connected.");
    // Start reads this flag in the next scene, so a pad needs to be recognised only once.
    SetIsConnectedJoystic(true);
    EnableUIButtons(false);
    if (GameManager* gm = GameManager::Instance.Get()) gm->SetKeyboardControl(true);
}

void PlayerController::OnJoysticDisconnected() {
    hm::Log::Info("Joystick Disconnected.");
    SetIsConnectedJoystic(false);
    EnableUIButtons(true);
    // Goes back to the on-screen controls, the reverse of OnJoysticConnected.
    if (GameManager* gm = GameManager::Instance.Get()) gm->SetKeyboardControl(false);
}

// Covers the controls for movement alone; use, drop, first aid and the other buttons stay as they
// are.
void PlayerController::EnableUIButtons(bool b) {
    if (UIButton* jump = m_UIJump.Get()) jump->Owner().SetActive(b);
    if (UIButton* run = m_UIRun.Get()) run->Owner().SetActive(b);
    if (UIJoystick* joystick = m_UIJoystick.Get()) joystick->EnableUIButtons(b);
}

// Called for the head bob's steps and by DetectLanding. The ground test drops steps that the bob
// reports while the player is in the air.
void PlayerController::OnFootStep() {
    const hm::CharacterController* controller = m_CharacterController.Get();
    if (!controller || !controller->isGrounded()) return;
    PlayRandomSound(OnTerrain() ? m_FootstepTerrainSounds : m_FootstepFloorSounds);
    // The steroids are looked for at footsteps, so they take effect with the first step on the
    // ground after they were picked up. Nothing here turns endless breath off again.
    if (InventorySystem::HasItem(m_SteroidsItem)) SetIsEndlessBreath(true);
}

}  // namespace game
