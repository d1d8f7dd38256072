/*
 * Keeps the order of the pieces in mas, indexed by slot, and shows it by moving the piece objects
 * onto the slot objects. OnEnable fills and shuffles the table. An accepted signal then moves
 * values between the hand, objectNumer, and one slot, after which UpdateStack places the pieces
 * anew and CheckStack compares the table with the solved order. The scene objects only mirror the
 * table, so a change to mas needs UpdateStack to become visible.
 */
#include "game/puzzles/QuestPuzzle.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/objects/ObjectSwitch.h"

namespace game {

HM_REGISTER_TYPE(QuestPuzzle)

void QuestPuzzle::Reflect(hm::TypeBuilder<QuestPuzzle>& type) {
    type.Describe("A swap puzzle: pick pieces up from slots and put them down on others.");
    type.Field("m_Items", &QuestPuzzle::m_Items, "The pieces; piece i belongs on slot i");
    type.Field("m_Triggers", &QuestPuzzle::m_Triggers, "The slots, as many as pieces");
    type.Field("m_ClickSound", &QuestPuzzle::m_ClickSound, "Played on each signal");
    type.Field("m_ActivateObject", &QuestPuzzle::m_ActivateObject, "Activated on completion");
    type.Field("m_DeActivateObject", &QuestPuzzle::m_DeActivateObject, "Deactivated on completion");
    type.Field("m_Animation", &QuestPuzzle::m_Animation, "Its default clip plays on completion");
    type.Field("EnterEvents", &QuestPuzzle::EnterEvents, "Invoked on completion");
    type.State("objectNumer", &QuestPuzzle::objectNumer, "The piece held, -1 for none");
    type.State("mas", &QuestPuzzle::mas, "The piece on each slot, -1 for an empty slot");
    type.OperationFn<int>(
        "SendSignal", [](QuestPuzzle& q, int num) { q.SendSignal(num); }, "Clicks slot `num`");
}

void QuestPuzzle::OnEnable() {
    SetSlotsActive(true);
    mas.clear();
    // The solved order comes first, so the shuffle only rearranges valid piece numbers.
    for (size_t i = 0; i < m_Items.size(); ++i) mas.push_back(static_cast<int>(i));
    ShuffleInt(mas);
    UpdateStack();
}

void QuestPuzzle::OnDisable() {
    SetSlotsActive(false);
}

void QuestPuzzle::SetSlotsActive(bool active) {
    for (const auto& slot : m_Triggers) SetActiveIfSet(slot, active);
}

// The temporary makes it harmless to swap an element with itself, which ShuffleInt does when j
// equals i.
void QuestPuzzle::SwapInt(int& a, int& b) {
    const int t = a;
    a = b;
    b = t;
}

void QuestPuzzle::ShuffleInt(std::vector<int>& arr) {
    // A Fisher-Yates shuffle from the end: with three pieces, i is 2 and j 0 to 2, then i is 1 and
    // j 0 to 1. The cast comes before the subtraction, so an empty list starts at -1 and skips the
    // loop instead of wrapping.
    for (int i = static_cast<int>(arr.size()) - 1; i >= 1; --i) {
        const int j = Rand.Range(0, i + 1);
        SwapInt(arr[static_cast<size_t>(i)], arr[static_cast<size_t>(j)]);
    }
}

void QuestPuzzle::UpdateStack() {
    // Hiding all the pieces first leaves one that stands on no slot, such as a piece just picked
    // up, out of sight after the loop.
    for (const auto& piece : m_Items) SetActiveIfSet(piece, false);
    for (size_t i = 0; i < mas.size() && i < m_Triggers.size(); ++i) {
        const int p = mas[i];
        if (p < 0 || p >= static_cast<int>(m_Items.size())) continue;
        hm::SceneObject* piece = m_Items[static_cast<size_t>(p)].Get();
        const hm::SceneObject* slot = m_Triggers[i].Get();
        if (!piece || !slot) continue;
        piece->SetActive(true);
        piece->GetTransform().SetPositionAndRotation(slot->GetTransform().Position(),
                                                     slot->GetTransform().Rotation());
    }
}

void QuestPuzzle::SendSignal(int32_t num) {
    if (!Enabled()) return;
    hm::Log::Info("QuestPuzzle.SendSignal(" + std::to_string(num) + ");");
    if (m_ClickSound) GameManager::PlaySoundAtPosition(m_ClickSound, 1, GetTransform().Position());
    // The click has already sounded when a number is rejected here. The sizes must agree because
    // num, a slot number, is checked against the pieces but indexes mas.
    if (num < 0 || num >= static_cast<int32_t>(m_Items.size()) ||
        m_Items.size() != m_Triggers.size() || mas.size() != m_Items.size()) {
        return;
    }
    // A reference into mas, so the assignments below change the table itself.
    int& slot = mas[static_cast<size_t>(num)];
    if (objectNumer == -1) {
        // Picking up from an empty slot leaves both empty.
        objectNumer = slot;
        slot = -1;
    } else {
        // With piece 2 held and piece 0 on the slot, the slot gets 2 and the hand 0.
        SwapInt(objectNumer, slot);  // onto an empty slot, the hand is empty afterwards
    }
    UpdateStack();
    CheckStack();
}

void QuestPuzzle::CheckStack() {
    bool solved = true;
    std::string line;
    for (size_t i = 0; i < mas.size(); ++i) {
        // The -1 of an empty slot equals no index, so a table with a gap is never solved.
        if (mas[i] != static_cast<int>(i)) solved = false;
        line += std::to_string(mas[i]) + " ";
    }
    hm::Log::Info(line);
    if (!solved) return;
    SetSlotsActive(false);
    SetActiveIfSet(m_ActivateObject, true);
    SetActiveIfSet(m_DeActivateObject, false);
    if (hm::Animation* a = m_Animation.Get()) a->Play();
    EnterEvents.Invoke();
    hm::Log::Info("QuestPuzzle.isComplete = true;");
}

}  // namespace game
