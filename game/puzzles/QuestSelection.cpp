/*
 * Moves candidates between one shared pool and the slots by re-parenting them, so the hierarchy
 * itself records what lies where. Start sizes the per-slot answer record and OnEnable shows the
 * slots; after that each SendSignal swaps one slot's object, compares its name and tests for
 * completion. The effects of completion run inside the signal that placed the last right object.
 */
#include "game/puzzles/QuestSelection.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/objects/ObjectSwitch.h"

namespace game {

HM_REGISTER_TYPE(QuestSelection)

void QuestSelection::Reflect(hm::TypeBuilder<QuestSelection>& type) {
    type.Describe("A choice puzzle: each slot cycles through the objects of a pool.");
    type.Field("m_Triggers", &QuestSelection::m_Triggers,
               "The slots; an object placed on a slot becomes its child");
    type.Field("m_Pool", &QuestSelection::m_Pool, "Holds the candidates as children, in order");
    type.Field("m_Answer", &QuestSelection::m_Answer,
               "For each slot, the name of the object that belongs there");
    type.Field("m_ClickSound", &QuestSelection::m_ClickSound, "Played on each signal");
    type.Field("m_OnlineObject", &QuestSelection::m_OnlineObject, "Activated on completion");
    type.Field("m_ActivateObject", &QuestSelection::m_ActivateObject, "Activated on completion");
    type.Field("m_DeActivateObject", &QuestSelection::m_DeActivateObject,
               "Deactivated on completion");
    type.Field("m_Animation", &QuestSelection::m_Animation, "Its default clip plays on completion");
    type.Field("EnterEvents", &QuestSelection::EnterEvents, "Invoked on completion");
    type.Property(
        "rights", [](const QuestSelection& q) { return q.rights; },
        "Per slot, whether it holds its answer");
    type.OperationFn<int>(
        "SendSignal", [](QuestSelection& q, int num) { q.SendSignal(num); },
        "Shows the next candidate on slot `num`");
}

void QuestSelection::Start() {
    // On a mismatch rights keeps its old size, normally empty. SendSignal then still swaps objects
    // but stops before it reads m_Answer, which might be too short for the slot number.
    if (m_Triggers.size() != m_Answer.size()) {
        hm::Log::Error("Error Answer count objects!");
        return;
    }
    rights.assign(m_Triggers.size(), false);
}

void QuestSelection::OnEnable() {
    // Completion switches the slots off, so enabling the component again brings them back.
    for (const auto& slot : m_Triggers) SetActiveIfSet(slot, true);
}

void QuestSelection::SendSignal(int32_t num) {
    if (!Enabled()) return;
    hm::Log::Info("QuestSelection.SendSignal(" + std::to_string(num) + ");");
    if (m_ClickSound) GameManager::PlaySoundAtPosition(m_ClickSound, 1, GetTransform().Position());
    // Only the slots' own buttons send signals, and the level keeps the pool full enough;
    // anything else changes nothing.
    hm::SceneObject* pool = m_Pool.Get();
    if (num < 0 || num >= static_cast<int32_t>(m_Triggers.size()) || !pool) return;
    hm::SceneObject* slot = m_Triggers[static_cast<size_t>(num)].Get();
    if (!slot) return;
    hm::Transform& slotT = slot->GetTransform();
    hm::Transform& poolT = pool->GetTransform();
    // The old object goes back before the next one is taken. With A on the slot and B, C in the
    // pool, the pool becomes B, C, A and B moves to the slot; with an empty pool, A itself
    // returns.
    if (slotT.ChildCount() > 0) {
        hm::Transform* back = slotT.Child(0);
        back->SetParent(&poolT);
        // The count already includes the returned object, so count - 1 is the last place.
        back->SetSiblingIndex(poolT.ChildCount() - 1);
        back->Object().SetActive(false);
    }
    if (poolT.ChildCount() == 0) return;
    hm::Transform* next = poolT.Child(0);
    next->SetParent(&slotT);
    next->SetPositionAndRotation(slotT.Position(), slotT.Rotation());
    next->Object().SetActive(true);
    if (rights.size() != m_Triggers.size()) return;  // no answer record: cannot be solved
    // Rewritten on every swap, so clicking past the right object clears the entry again. Only
    // names are compared, so candidates of the same name count alike.
    rights[static_cast<size_t>(num)] = next->Object().Name() == m_Answer[static_cast<size_t>(num)];
    if (!std::all_of(rights.begin(), rights.end(), [](bool r) { return r; })) return;
    for (const auto& s : m_Triggers) SetActiveIfSet(s, false);
    SetActiveIfSet(m_ActivateObject, true);
    SetActiveIfSet(m_OnlineObject, true);
    SetActiveIfSet(m_DeActivateObject, false);
    if (hm::Animation* a = m_Animation.Get()) a->Play();
    EnterEvents.Invoke();
    hm::Log::Info("QuestPuzzle.isComplete = true;");
}

}  // namespace game
