/*
 * Runs a door as a small state machine stepped by Update. Click, Open and Close only set up a
 * swing through StartSwing; Update then turns the handle, waits for it when opening, and eases the
 * door to its target. IsOpen keeps the side a swing started from until arrival, when Update flips
 * it, and the collider stays off in between. A set m_Key means locked, which Click respects while
 * Open and Close don't. Lock cuts all this short and puts the door in its closed pose at once.
 */
#include "game/objects/ObjectDoor.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/Utils.h"
#include "game/objects/ObjectSwitch.h"
#include "game/ui/InventorySystem.h"

namespace game {
namespace {

constexpr float kHandleSpeed = 150;  // degrees per second

}  // namespace

HM_REGISTER_TYPE(ObjectDoor)

void ObjectDoor::Reflect(hm::TypeBuilder<ObjectDoor>& type) {
    type.Describe("A hinged door: swings on click, waits for its handle, opens with its key.");
    type.Field("m_openDoorAngle", &ObjectDoor::m_openDoorAngle,
               "Local Euler angles of the open door (of the closed one when placed open), degrees");
    type.Field("m_Speed", &ObjectDoor::m_Speed,
               "Fraction of the remaining swing covered per second");
    type.Field("m_handle", &ObjectDoor::m_handle, "Handle; turns about its local z");
    type.Field("m_OpenHandleAngle", &ObjectDoor::m_OpenHandleAngle,
               "Local Euler z of the pressed handle, degrees");
    type.Field("m_WaitHandle", &ObjectDoor::m_WaitHandle,
               "Seconds an opening door waits for its handle");
    type.Field("m_ActivateObject", &ObjectDoor::m_ActivateObject,
               "Activated by the first click-started swing");
    type.Field("m_audioOpenDoor", &ObjectDoor::m_audioOpenDoor, "Played when it starts to open");
    type.Field("m_audioCloseDoor", &ObjectDoor::m_audioCloseDoor, "Played when it starts to close");
    type.Field("m_audioLockDoor", &ObjectDoor::m_audioLockDoor,
               "Played when tried while locked, and by Lock");
    type.Field("m_audioUnLockDoor", &ObjectDoor::m_audioUnLockDoor, "Played when unlocked");
    type.Field("m_audioHit", &ObjectDoor::m_audioHit,
               "Played 0.2 s after the first click-started swing");
    type.Field("m_Key", &ObjectDoor::m_Key, "Key item; set means locked");
    type.Field("m_LockedText", &ObjectDoor::m_LockedText,
               "Language key of the hint when tried without the key");
    type.Field("m_UnLockedText", &ObjectDoor::m_UnLockedText,
               "Language key of the hint when unlocked");
    type.Field("IsOpen", &ObjectDoor::IsOpen, "Rests open; during a swing, where it started");
    type.Field("FirstRun", &ObjectDoor::FirstRun, "No click has started a swing yet");
    type.State("startRotation", &ObjectDoor::startRotation, "Closed local Euler angles, degrees");
    type.State("targetRotation", &ObjectDoor::targetRotation, "Target of the swing, degrees");
    type.State("isMove", &ObjectDoor::isMove, "A swing is under way");
    type.State("isHandleMove", &ObjectDoor::isHandleMove, "The handle of a locked door rattles");
    type.Property(
        "KeyName", [](const ObjectDoor& d) { return d.GetKeyName(); },
        "Name of the key item, \"\" when unlocked");
    type.OperationFn(
        "Click", [](ObjectDoor& d) { d.Click(hm::RaycastHit{}); }, "Acts as a click of the player");
    type.Operation("Open", &ObjectDoor::Open, "Swings open, locked or not");
    type.Operation("Close", &ObjectDoor::Close, "Swings shut");
    type.Operation("Lock", &ObjectDoor::Lock, "Sets the key item and snaps the door shut");
    type.Operation("UnLock", &ObjectDoor::UnLock, "Drops the key; the door does not move");
    type.Operation("SetKeyData", &ObjectDoor::SetKeyData, "Sets the key item silently");
}

void ObjectDoor::Awake() {
    doorCollider = GetComponent<hm::Collider>();
    hm::Transform& t = GetTransform();
    if (IsOpen) {
        // Placed open: the designer's angles name the closed end of the swing.
        startRotation = m_openDoorAngle;
        // The two ends trade places, so from here on m_openDoorAngle is the open pose and
        // startRotation the closed one. A door placed at y = 90 with 0 in the field ends up with
        // 90 as open and 0 as closed.
        m_openDoorAngle = t.LocalEulerAngles();
    } else {
        startRotation = t.LocalEulerAngles();
    }
    if (hm::SceneObject* handle = m_handle.Get()) {
        // The handle's resting angle, to which closing swings, rattles and Lock return it.
        startHandle = handle->GetTransform().LocalEulerAngles().z;
    }
}

void ObjectDoor::Click(const hm::RaycastHit& /*hit*/) {
    hm::Log::Info("ObjectDoor.Click();");
    if (!Enabled()) return;  // held by a locker
    if (m_Key) {
        if (InventorySystem::HasItem(m_Key)) {
            InventorySystem::RemoveItem(m_Key);
            // The key item is used up and the door stays unlocked until Lock or SetKeyData sets a
            // key again.
            m_Key = nullptr;
            PlayAtDoor(m_audioUnLockDoor);
            if (!m_UnLockedText.empty()) {
                GameManager::ShowHintText(m_UnLockedText, GameManager::kHintSeconds, false, true);
            }
            StartRoutine(COpen());
        } else {
            // Starts the rattle from its pressing half, even if one was already on its way back.
            isHandleMove = true;
            isHandleMoveInvert = false;
            PlayAtDoor(m_audioLockDoor);
            if (!m_LockedText.empty()) {
                GameManager::ShowHintText(m_LockedText, GameManager::kHintSeconds, false, true);
            }
        }
        // A click on a locked door ends here, with or without the key, so FirstRun is left for the
        // first click that starts a swing itself.
        return;
    }
    // Clicks during a swing are ignored; the door can't be turned back halfway by the player.
    if (isMove) return;
    if (IsOpen) {
        StartSwing(startRotation, m_audioCloseDoor);
    } else {
        StartSwing(m_openDoorAngle, m_audioOpenDoor);
    }
    if (FirstRun) {
        if (m_audioHit) StartRoutine(CPlayHit());
        SetActiveIfSet(m_ActivateObject, true);
        FirstRun = false;
    }
}

void ObjectDoor::Open() {
    // Names the starting side, not the result: Update flips it on arrival. Without this, opening a
    // door that is already open would leave it marked closed.
    IsOpen = false;
    StartSwing(m_openDoorAngle, m_audioOpenDoor);
}

void ObjectDoor::Close() {
    // The mirror of Open: marked open now, so that the flip on arrival makes it closed.
    IsOpen = true;
    StartSwing(startRotation, m_audioCloseDoor);
}

void ObjectDoor::StartSwing(hm::Vec3 target, const std::shared_ptr<hm::AudioClip>& sound) {
    isMove = true;
    // Each swing counts its handle wait from zero.
    timeHandle = 0;
    targetRotation = target;
    PlayAtDoor(sound);
    SetColliderEnabled(false);
}

void ObjectDoor::Lock(const std::shared_ptr<ItemData>& key) {
    m_Key = key;
    if (hm::SceneObject* handle = m_handle.Get()) {
        hm::Transform& h = handle->GetTransform();
        const hm::Vec3 e = h.LocalEulerAngles();
        h.SetLocalEulerAngles({e.x, e.y, startHandle});
    }
    // Set directly and not by a swing, so the door is shut as soon as Lock returns.
    GetTransform().SetLocalEulerAngles(startRotation);
    timeHandle = 0;
    isMove = false;
    IsOpen = false;
    // A swing cut short never reaches the line in Update that restores the collider, so it is done
    // here.
    SetColliderEnabled(true);
    PlayAtDoor(m_audioLockDoor);
}

void ObjectDoor::UnLock() {
    m_Key = nullptr;
    PlayAtDoor(m_audioUnLockDoor);
}

std::string ObjectDoor::GetKeyName() const {
    return m_Key ? m_Key->Name() : std::string();
}

void ObjectDoor::SetKeyData(const std::shared_ptr<ItemData>& k) {
    m_Key = k;
}

void ObjectDoor::Update() {
    const float dt = GetTime().DeltaTime();
    hm::SceneObject* handle = m_handle.Get();
    if (isMove) {
        if (handle) {
            // IsOpen is the starting side here: false means opening, so the handle is pressed;
            // true means closing, so it goes back to rest.
            TurnHandle(handle->GetTransform(), IsOpen ? startHandle : m_OpenHandleAngle, dt);
            // With m_WaitHandle 0.5 and frames of 0.2 s, the sums 0.2 and 0.4 hold the door still
            // and the third frame, at 0.6, begins to turn it. A door without a handle skips the
            // wait.
            timeHandle += dt;
            // An opening door waits for its handle; a closing one does not.
            if (timeHandle < m_WaitHandle && !IsOpen) return;
        }
        hm::Transform& t = GetTransform();
        // Starts from the current rotation each frame, so the step shrinks as the door nears its
        // target. With m_Speed 2 and a frame of 0.05 s it covers a tenth of what is left: 90
        // degrees become 81, then 72.9. Ending the swing is therefore left to the closeness test
        // below.
        t.SetLocalRotation(
            hm::Slerp(t.LocalRotation(), hm::EulerToQuat(targetRotation), m_Speed * dt));
        if (Utils::IsLerpStop(t.LocalEulerAngles(), targetRotation)) {
            isMove = false;
            IsOpen = !IsOpen;
            SetColliderEnabled(true);
        }
    } else if (isHandleMove && handle) {
        // The rattle has two halves: to the pressed angle first, then back to rest. It advances
        // only while no swing is under way.
        const float target = isHandleMoveInvert ? startHandle : m_OpenHandleAngle;
        hm::Transform& h = handle->GetTransform();
        // Read before the turn, so the check below judges the angle the frame began with, and a
        // half ends one frame after the handle gets there.
        const float z = h.LocalEulerAngles().z;
        TurnHandle(h, target, dt);
        // Compared on the circle: a reading of 359.95 is 0.05 from a target of 0.
        if (std::abs(hm::DeltaAngle(z, target)) < 0.1f) {
            if (isHandleMoveInvert) {
                isHandleMove = false;
            } else {
                isHandleMoveInvert = true;
            }
        }
    }
}

void ObjectDoor::TurnHandle(hm::Transform& handle, float z, float dt) {
    const hm::Vec3 e = handle.LocalEulerAngles();
    // Only z is aimed at; x and y keep their present values. At 150 degrees per second a frame of
    // 0.02 s turns the handle by at most 3 degrees.
    handle.SetLocalRotation(hm::RotateTowards(handle.LocalRotation(),
                                              hm::EulerToQuat({e.x, e.y, z}), kHandleSpeed * dt));
}

void ObjectDoor::PlayAtDoor(const std::shared_ptr<hm::AudioClip>& clip) {
    if (clip) GameManager::PlaySoundAtPosition(clip, 1, GetTransform().Position());
}

void ObjectDoor::SetColliderEnabled(bool enabled) {
    // A door without a collider still swings; there is just nothing to switch.
    if (hm::Collider* c = doorCollider.Get()) c->SetEnabled(enabled);
}

hm::Routine ObjectDoor::COpen() {
    co_await hm::Wait::Seconds(1);
    // Goes through Open and not Click, so the swing starts whatever m_Key holds after the wait.
    Open();
}

hm::Routine ObjectDoor::CPlayHit() {
    co_await hm::Wait::Seconds(0.2);
    PlayAtDoor(m_audioHit);
}

}  // namespace game
