#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"
#include "game/ui/ItemData.h"

namespace game {

// A hinged door that swings between its closed and open local rotations, each frame
// covering the fraction m_Speed x dt of the angle left. An opening door first waits for
// its handle; a door with a key stays shut until the player brings the key, and rattles
// its handle otherwise. Mobs that run into a door click it exactly as the player does.
class ObjectDoor : public hm::Component, public IInteraction {
public:
    // Local Euler angles of the open door (of the closed one for a door placed open).
    hm::Vec3 m_openDoorAngle{0, 0, 0};
    float m_Speed = 6;                          // fraction of the remaining angle per second
    hm::Ref<hm::SceneObject> m_handle;          // turns about its local z
    float m_OpenHandleAngle = 30;               // local Euler z of the pressed handle, degrees
    float m_WaitHandle = 0.3f;                  // seconds an opening door waits for its handle
    hm::Ref<hm::SceneObject> m_ActivateObject;  // on the first click-started swing
    std::shared_ptr<hm::AudioClip> m_audioOpenDoor;
    std::shared_ptr<hm::AudioClip> m_audioCloseDoor;
    std::shared_ptr<hm::AudioClip> m_audioLockDoor;
    std::shared_ptr<hm::AudioClip> m_audioUnLockDoor;
    std::shared_ptr<hm::AudioClip> m_audioHit;  // 0.2 s after the first click-started swing
    std::shared_ptr<ItemData> m_Key;            // set: the door is locked
    std::string m_LockedText;                   // language key; "" shows nothing
    std::string m_UnLockedText;
    // Rests open; during a swing, where the swing started from.
    bool IsOpen = false;
    // No click has started a swing yet.
    bool FirstRun = true;

    void Awake() override;
    void Update() override;

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2; }
    InteractionType GetIconType() override { return InteractionType::Use; }

    // Swings to the open angles from wherever the door is, locked or not.
    void Open();
    // Swings to the closed angles.
    void Close();
    // Sets the key and snaps the door shut at once.
    void Lock(const std::shared_ptr<ItemData>& key);
    // Drops the key; the door does not move.
    void UnLock();
    // The key's name, "" for an unlocked door.
    std::string GetKeyName() const;
    // Sets the key with no sound and no movement (the save game's restore).
    void SetKeyData(const std::shared_ptr<ItemData>& k);

    bool IsMoving() const { return isMove; }

    static void Reflect(hm::TypeBuilder<ObjectDoor>& type);

private:
    void StartSwing(hm::Vec3 target, const std::shared_ptr<hm::AudioClip>& sound);
    void PlayAtDoor(const std::shared_ptr<hm::AudioClip>& clip);
    void SetColliderEnabled(bool enabled);
    // Turns the handle's z towards `z` by at most 150 degrees per second.
    void TurnHandle(hm::Transform& handle, float z, float dt);
    hm::Routine COpen();
    hm::Routine CPlayHit();

    hm::Ref<hm::Collider> doorCollider;
    hm::Vec3 startRotation{0, 0, 0};   // closed, local Euler degrees
    hm::Vec3 targetRotation{0, 0, 0};  // of the swing under way
    float startHandle = 0;             // handle's resting z, degrees
    float timeHandle = 0;              // seconds since the swing started
    bool isMove = false;
    bool isHandleMove = false;        // a locked door's handle rattles
    bool isHandleMoveInvert = false;  // the rattle is on its way back
};

}  // namespace game
