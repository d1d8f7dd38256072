#pragma once
#include <memory>
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace hm {
class AudioClip;
class AudioSource;
class Collider;
class MeshRenderer;
}  // namespace hm

namespace game {

class ItemData;

// A trap the player places from the inventory's pool. Armed, it shows for 5 s and then
// waits unseen; the first living enemy to walk in takes m_Damage, the explosion shows, the
// player standing in it loses 50 once, and 0.7 s later the trap is spent. A spent trap is
// re-armed by Repair, which costs one m_RemoveItemForRepair (a powder).
class Trap : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_TrapActive;    // the armed look
    hm::Ref<hm::SceneObject> m_TrapDeActive;  // the spent look
    hm::Ref<hm::SceneObject> m_Explosion;     // optional
    hm::Ref<hm::SceneObject> m_RepairCollider;
    std::shared_ptr<ItemData> m_RemoveItemForRepair;
    std::string m_NoItemText = "not_have_powder";  // language key; "" shows nothing
    float m_Damage = 200;
    std::shared_ptr<hm::AudioClip> m_EmptySound, m_RepairSound;
    // Looked up on the trap's own object when left unset.
    hm::Ref<hm::AudioSource> as_Audio;
    hm::Ref<hm::MeshRenderer> m_MeshRenderer;
    hm::Ref<hm::Collider> m_Collider;
    bool isActive = true;                // armed
    bool playerTriggerActive = false;    // just fired: hurts the player inside once
    hm::RoutineHandle coroutine;         // CHideRender
    hm::RoutineHandle coroutineDisable;  // CDisableTrap

    static constexpr float kPlayerDamage = 50;
    static constexpr float kShowSeconds = 5;
    static constexpr float kSpendSeconds = 0.7f;

    void OnEnable() override;
    void OnTriggerEnter(hm::Collider& other) override;
    void OnTriggerStay(hm::Collider& other) override;

    bool IsActive() const { return isActive; }
    void SetIsActive(bool value) { isActive = value; }

    // Sets the trap up for its current isActive; runs whenever the component is enabled.
    void Init();
    // Re-arms a spent trap for one repair item; wired to an event list by the level.
    void Repair();

    static void Reflect(hm::TypeBuilder<Trap>& type);

private:
    hm::Routine CHideRender();
    hm::Routine CDisableTrap();
    void StopRoutines();
    void Show(bool armedLook);
    void SetMesh(bool shown);
    void SetCollider(bool on);
};

}  // namespace game
