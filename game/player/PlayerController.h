#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/InteractionType.h"
#include "game/enemies/FastRandom.h"

namespace hm {
class Animation;
class AudioClip;
class AudioSource;
class Camera;
class CharacterController;
class Image;
class Rigidbody;
class SceneObject;
class Transform;
struct ControllerColliderHit;
struct RaycastHit;
}  // namespace hm

namespace game {

class ItemData;
class PlayerHeadBob;
class UIButton;
class UIJoystick;
class UILook;

// The first-person player, a scene singleton: a capsule controller that walks, runs on
// stamina, jumps and falls; a camera child whose pitch follows the look pad; the aiming
// and tap rays that click IInteraction objects; carrying; health, first aid, the shield,
// death as a falling body, teleports, the fog sphere, the dark and normal colours and the
// player's own audio source. Input always arrives through the HUD widgets (UIJoystick,
// UILook, UIButton), which keyboard mode feeds from the input axes and buttons.
class PlayerController : public hm::Component {
public:
    // HUD widgets.
    hm::Ref<UIJoystick> m_UIJoystick;
    hm::Ref<UILook> m_MouseLook;
    hm::Ref<UIButton> m_UIUse, m_UIUse2, m_UIMove, m_UIEye;
    hm::Ref<UIButton> m_UIJump, m_UIRun;
    hm::Ref<UIButton> m_UIDrop;
    hm::Ref<UIButton> m_UIFirstAid;
    hm::Ref<hm::Image> m_UICross;
    hm::Ref<hm::Image> m_UIHealth, m_UIStamina;  // bars, by fill amount
    hm::Ref<hm::Animation> m_UIBlood;            // clip "BloodAnimation"
    hm::Ref<hm::Animation> m_UIFirstAidBlackOut;
    hm::Ref<hm::Animation> m_UIWakeUp;  // played at start and after a teleport
    // Parts of the body.
    hm::Ref<hm::Camera> m_Camera;  // a child; its local pitch is driven here
    hm::Ref<hm::SceneObject> m_HandsPoint;
    hm::Ref<hm::SceneObject> m_Shield;
    hm::Ref<hm::Animation> m_FogSphere;  // clip "FogAnimation"
    // Items the player's condition looks for.
    std::shared_ptr<ItemData> m_FirstAid, m_ShieldItem, m_SteroidsItem;
    // Sounds.
    std::vector<std::shared_ptr<hm::AudioClip>> m_FootstepFloorSounds, m_FootstepTerrainSounds;
    std::vector<std::shared_ptr<hm::AudioClip>> m_PainSounds;
    std::shared_ptr<hm::AudioClip> m_DeathSound, m_OutBreathSound, m_CatchAndCarry, m_FirstAidSound,
        m_GetItemSound, m_ShieldSound;
    // Movement, m/s.
    float m_walkSpeed = 3;
    float m_runSpeed = 6;
    float m_JumpHeight = 4.5f;  // upward speed at take-off
    // Background and fog colour of the dark and of the normal state.
    hm::Color m_BlackColor{1, 1, 1, 1};
    hm::Color m_NormalColor{1, 1, 1, 1};

    static hm::Ref<PlayerController> Instance;

    // The player is in control.
    bool IsActive = true;
    FastRandom Rand;
    hm::Ref<hm::AudioSource> m_Audio;
    hm::Ref<PlayerHeadBob> m_PlayerHeadBob;
    hm::CollisionFlags m_CollisionFlags = hm::CollisionFlags::None;
    hm::Vec3 desiredMove{0, 0, 0};       // smoothed movement direction
    hm::Vec3 moveDirection{0, 0, 0};     // velocity, m/s
    hm::Vec3 inputVelocity{0, 0, 0};     // state of the direction smoothing
    hm::Vec3 fogVelocity{0, 0, 0};       // state of the fog sphere's smoothing
    hm::Ref<hm::Rigidbody> m_RigidBody;  // used only when dying
    hm::Ref<hm::CharacterController> m_CharacterController;
    InteractionType lastIcon = InteractionType::Crossair;
    hm::Ref<hm::SceneObject> objCarry;
    hm::RoutineHandle shieldCoroutine;
    float health = 100;   // 0 .. 100
    float stamina = 100;  // 0 .. about 100
    // x: the body's yaw, degrees; y: the camera's pitch, degrees, positive looks down.
    hm::Vec2 Axis{0, 0};
    int layerMask = -1;  // of the interaction rays
    // Scaled times, seconds.
    float raycastTime = 0.1f;      // last aiming-ray update
    float clickTime = 0.1f;        // last press or click
    float lastDamageTime = 5;      // last accepted damage, or the end of a protection
    float updateControlTime = -1;  // last bar refresh
    float lastYPosition = 0;       // highest height reached in the air, m
    float timeBreath = 0;          // running since the last out-of-breath sound, s
    float lastCheckShield = 0;     // last enemy proximity check
    bool lastOnGround = false;     // in the air at the last physics step
    bool doClick = false;          // a tap click waits for the next physics step
    bool doJump = false;           // the jump button is still held after a jump
    bool doUse = false;            // the keyboard use button was pressed
    bool stopRun = false;          // out of stamina until the run button is released
    bool doFirstAid = false;       // the first-aid button is still held after use
    bool isTeleport = false;       // a teleport is settling
    bool keyDown = false;          // a touch press waits for its release
    bool IsKickBack = false;       // push back at the next frame
    float changeColorTime = 0;     // progress of a colour change, s
    hm::RoutineHandle coroutineColor;

    static constexpr float GRAVITY_MULTIPLIER = 1.75f;
    static constexpr float SMOOTH_MOVIE_MAX = 0.09f;       // s
    static constexpr float RAYCAST_DISTANCE = 10;          // m, aiming ray
    static constexpr float RAYCAST_THING_DISTANCE = 2.5f;  // m, tap ray
    static constexpr float MAX_HIGHT_FOR_DAMAGE = 4;       // m
    static constexpr float FIRST_AID_COUNT = 100;
    static constexpr float TIME_TO_OUT_BREATH = 2.5f;  // s
    static constexpr float CLICK_TIMEOUT = 0.3f;       // s
    static constexpr float FOG_MOVE_SPEED = 0.1f;      // s
    static constexpr float FOG_ANIMATION_SPEED = 1.2f;
    static constexpr float CARRY_SKIN = 0.01f;  // m kept between a carried object and a wall
    // Hits closer together than this after the last accepted one are ignored, s.
    static constexpr float DAMAGE_GATE = 0.3f;
    // The shield looks for enemies at most this often, s.
    static constexpr float SHIELD_CHECK_INTERVAL = 0.3f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnControllerColliderHit(const hm::ControllerColliderHit& hit) override;

    // Properties.
    hm::Camera* PlayerCamera() const;
    hm::CharacterController* PlayerCharacterController() const;
    static bool IsConnectedJoystic() { return isConnectedJoystic_; }
    static void SetIsConnectedJoystic(bool value) { isConnectedJoystic_ = value; }
    bool OnTerrain() const { return onTerrain_; }
    void SetOnTerrain(bool value) { onTerrain_ = value; }
    bool IsEndlessBreath() const { return isEndlessBreath_; }
    void SetIsEndlessBreath(bool value) { isEndlessBreath_ = value; }
    bool IsImmortal() const { return isImmortal_; }
    void SetIsImmortal(bool value) { isImmortal_ = value; }
    float Health() const { return health; }
    void SetHealth(float value);  // clamped to 0 .. 100
    // The dark colour state, process-wide.
    static bool IsBlack() { return isBlack_; }
    static void SetIsBlack(bool value) { isBlack_ = value; }
    // The fog sphere: read, active and enabled; write, (de)activates its object.
    static bool Fog();
    static void SetFog(bool value);
    // The camera's vertical field of view, degrees, clamped to the settings' range.
    static void SetFieldOfView(float degrees);

    // Movement and devices.
    void OnJoysticConnected();
    void OnJoysticDisconnected();
    // Shows or hides the jump and run buttons and the joystick's images.
    void EnableUIButtons(bool b);
    // The step handler subscribed to the head bob; also runs at every landing.
    void OnFootStep();

    // Interaction.
    void UpdateInteractionIcon(InteractionType t);
    void ActiveOn();
    void ActiveOff();
    // Takes `obj` into the hands; false when it is not taken (another object is carried,
    // or there is no player or hands point).
    static bool CatchAndCarry(hm::SceneObject* obj);
    static hm::Transform* GetHandsPoint();
    // A press that began before now - 0.6 s can no longer complete a click.
    static void ResetClickTime();

    // Condition.
    void Damage(float d);
    static void SetDamage(float d);
    void Death();
    void HitBlood();
    void HitFirstAid();
    // Damage is ignored until t + DAMAGE_GATE seconds from now.
    void ProtectDamage(float t);
    void KickBack();
    // An enemy came near at scaled time t; raises the shield if one is held.
    static void CheckShield(float t, float d);
    // Seconds since an enemy's last accepted CheckShield.
    static float GetLastMobCheck();
    // Moves the player to `pos`, yaw and pitch taken from `rot`; ignored while settling.
    static void Teleport(hm::Vec3 pos, hm::Quat rot);
    void FogActive(bool b);
    static void SetColor(bool black, bool animate);
    void UpdateUIControls();

    // The player's own audio source.
    static void PlaySound(std::shared_ptr<hm::AudioClip> ac, float volume, bool force);
    static void StopSound();
    static void PlayGetItemSound();
    // A clip other than the one played last (entry 0); nothing with fewer than two.
    void PlayRandomSound(std::vector<std::shared_ptr<hm::AudioClip>>& arr);

    static void Reflect(hm::TypeBuilder<PlayerController>& type);

private:
    // Frame work, in order.
    void DetectGamepad();
    void ReadClickInput(float t);
    void Look();
    void Walk(float dt);
    void Jump();
    void FirstAid();
    // Physics-step work.
    void FollowFog();
    void DetectLanding();
    // Whether the ray was cast in this step.
    bool AimingRay(float t);
    void TapRay();
    void DropCarried();
    void Detach(hm::SceneObject& carried);
    // Keeps the carried object in front of the first solid surface between the camera and
    // the hands point, so that it never passes through a wall nor is dropped behind one.
    void KeepCarriedInFront();
    // The layers whose colliders stop an object of `layer`: all it collides with but the
    // player's.
    int SolidLayersFor(int layer) const;

    hm::Routine CShieldStop();
    hm::Routine CEndTeleport();
    hm::Routine CChangeColor(hm::Color to);
    void ApplyBackground(hm::Color c);

    bool KeyboardMode() const;
    bool Running() const;

    static inline bool isConnectedJoystic_ = false;
    static inline bool isBlack_ = false;
    bool onTerrain_ = false;
    bool isEndlessBreath_ = false;
    bool isImmortal_ = false;
    bool running_ = false;  // this frame's run state
    // Toggle running (settings "runtoggle"): a press latches the run until the next press,
    // until the player stands with the button up, or until the breath runs out.
    bool runLatched_ = false;
    bool runHeldBefore_ = false;  // the run button was down in the last frame
    int stepListener_ = 0;
};

}  // namespace game
