/*
 * Keeps a trap in one of two states, armed or spent, held in isActive. Init brings looks, mesh and
 * colliders in line with that flag whenever the component is enabled. An enemy entering the armed
 * volume takes the damage and starts CDisableTrap, which spends the trap after a short delay;
 * Repair arms it again for an item. Two routines do the timing, and their handles let Init and
 * Repair cancel what is pending before they set a new state.
 */
#include "game/enemies/Trap.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/IEnemy.h"
#include "game/core/Layers.h"
#include "game/player/PlayerController.h"
#include "game/ui/InventorySystem.h"
#include "game/ui/ItemData.h"

namespace game {
namespace {

// An empty reference is skipped, so optional parts such as m_Explosion need no check at the call
// sites.
void SetActiveIfSet(const hm::Ref<hm::SceneObject>& o, bool active) {
    if (hm::SceneObject* p = o.Get()) p->SetActive(active);
}

}  // namespace

HM_REGISTER_TYPE(Trap)

void Trap::Reflect(hm::TypeBuilder<Trap>& type) {
    type.Describe(
        "A placed trap: hits the first living enemy to enter, then is spent until repaired.");
    type.Field("m_TrapActive", &Trap::m_TrapActive, "The armed look");
    type.Field("m_TrapDeActive", &Trap::m_TrapDeActive, "The spent look");
    type.Field("m_Explosion", &Trap::m_Explosion, "Shown when the trap goes off (optional)");
    type.Field("m_RepairCollider", &Trap::m_RepairCollider,
               "Where the player has a spent trap repaired");
    type.Field("m_RemoveItemForRepair", &Trap::m_RemoveItemForRepair,
               "The item one repair consumes")
        .Required();
    type.Field("m_NoItemText", &Trap::m_NoItemText,
               "Language key of the hint when a repair lacks the item; \"\" shows nothing");
    type.Field("m_Damage", &Trap::m_Damage, "Health taken from the enemy that sets it off");
    type.Field("m_EmptySound", &Trap::m_EmptySound, "Played when a repair lacks the item");
    type.Field("m_RepairSound", &Trap::m_RepairSound, "Played when a repair succeeds");
    type.Field("as_Audio", &Trap::as_Audio, "Plays the repair sounds; the object's own if unset");
    type.Field("m_MeshRenderer", &Trap::m_MeshRenderer,
               "The trap's visible mesh; the object's own if unset");
    type.Field("m_Collider", &Trap::m_Collider,
               "The trap's trigger volume; the object's own if unset");
    type.Field("isActive", &Trap::isActive, "Armed");
    type.State("playerTriggerActive", &Trap::playerTriggerActive,
               "Just fired: hurts the player inside once");
    type.Operation("Init", &Trap::Init, "Sets the trap up for its armed flag");
    type.Operation("Repair", &Trap::Repair, "Re-arms a spent trap for one repair item");
}

void Trap::OnEnable() {
    Init();
}

// Runs before Init or Repair sets a new state. A CDisableTrap left pending would otherwise spend a
// freshly armed trap up to 0.7 s later.
void Trap::StopRoutines() {
    StopRoutine(coroutine);
    StopRoutine(coroutineDisable);
}

void Trap::SetMesh(bool shown) {
    if (hm::MeshRenderer* mesh = m_MeshRenderer.Get()) mesh->SetEnabled(shown);
}

void Trap::SetCollider(bool on) {
    if (hm::Collider* c = m_Collider.Get()) c->SetEnabled(on);
}

void Trap::Show(bool armedLook) {
    SetActiveIfSet(m_TrapDeActive, !armedLook);
    SetActiveIfSet(m_TrapActive, armedLook);
}

void Trap::Init() {
    // The lookups come first because SetMesh and SetCollider do nothing on an empty reference. A
    // reference already set is kept.
    if (!as_Audio) as_Audio = GetComponent<hm::AudioSource>();
    if (!m_MeshRenderer) m_MeshRenderer = GetComponent<hm::MeshRenderer>();
    if (!m_Collider) m_Collider = GetComponent<hm::Collider>();
    StopRoutines();
    SetActiveIfSet(m_Explosion, false);
    // SetIsActive changes only the flag; looks and colliders follow here, at the next Init.
    if (isActive) {
        SetMesh(true);
        SetCollider(true);
        SetActiveIfSet(m_RepairCollider, false);
        Show(true);
        // Only the mesh goes after 5 s. The collider stays on, so the hidden trap still fires.
        coroutine = StartRoutine(CHideRender());
    } else {
        SetMesh(false);
        SetCollider(false);
        SetActiveIfSet(m_RepairCollider, true);
        Show(false);
    }
}

hm::Routine Trap::CHideRender() {
    co_await hm::Wait::Seconds(kShowSeconds);
    SetMesh(false);
}

// Until the wait ends isActive stays true and the collider stays on, which gives OnTriggerStay
// time to find the player. Clearing playerTriggerActive afterwards drops a hit that met nobody.
hm::Routine Trap::CDisableTrap() {
    co_await hm::Wait::Seconds(kSpendSeconds);
    Show(false);
    isActive = false;
    playerTriggerActive = false;
    SetMesh(false);
    SetCollider(false);
    SetActiveIfSet(m_RepairCollider, true);
}

void Trap::OnTriggerEnter(hm::Collider& other) {
    // A trap without a mesh renderer never fires. A dead enemy, rejected below, does not use the
    // trap up.
    if (!m_MeshRenderer || !isActive || other.Owner().Layer() != Layers::kEnemy) return;
    auto* enemy = other.Owner().GetComponent<IEnemy>();
    if (!enemy || enemy->IsDead()) return;
    enemy->Damage(m_Damage);
    playerTriggerActive = true;
    SetActiveIfSet(m_Explosion, true);
    // A second enemy within the 0.7 s starts another; the first still spends the trap.
    coroutineDisable = StartRoutine(CDisableTrap());
    // Leaves the mesh to CDisableTrap. Fired 4.8 s after arming, the trap would otherwise lose its
    // mesh at 5 s, before it is spent at 5.5 s. A mesh already hidden stays hidden.
    StopRoutine(coroutine);
}

void Trap::OnTriggerStay(hm::Collider& other) {
    // The flag is cleared with the hit, so staying inside for further steps costs the player
    // nothing more.
    if (!playerTriggerActive || other.Owner().Layer() != Layers::kPlayer) return;
    PlayerController::SetDamage(kPlayerDamage);
    playerTriggerActive = false;
}

void Trap::Repair() {
    // An armed trap returns here, before an item can be taken.
    if (isActive) return;
    hm::Log::Info("Trap.Repair()");
    SetActiveIfSet(m_Explosion, false);
    SetActiveIfSet(m_RepairCollider, false);
    StopRoutines();
    hm::AudioSource* audio = as_Audio.Get();
    if (InventorySystem::HasItem(m_RemoveItemForRepair)) {
        InventorySystem::RemoveItem(m_RemoveItemForRepair);
        Show(true);
        if (audio && m_RepairSound) audio->PlayOneShot(m_RepairSound);
        isActive = true;
        SetMesh(true);
        SetCollider(true);
        coroutine = StartRoutine(CHideRender());
    } else {
        Show(false);
        if (!m_NoItemText.empty()) {
            GameManager::ShowHintText(m_NoItemText, GameManager::kHintSeconds, true, true);
        }
        if (audio && m_EmptySound) audio->PlayOneShot(m_EmptySound);
    }
}

}  // namespace game
