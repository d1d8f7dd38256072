/*
 * Counts signals and runs the shared completion sequence once the count reaches its target.
 * SendSignal raises the count before comparing, so with a target of 3 the first two signals only
 * count and the third completes.
 */
#include "game/puzzles/QuestQueue.h"

#include "engine/core/Log.h"
#include "game/puzzles/SequenceCompletion.h"

namespace game {

HM_REGISTER_TYPE(QuestQueue)

void QuestQueue::Reflect(hm::TypeBuilder<QuestQueue>& type) {
    type.Describe("A counter that completes after a set number of signals.");
    type.Field("m_ActivateObject", &QuestQueue::m_ActivateObject, "Activated on completion");
    type.Field("m_DeActivateObject", &QuestQueue::m_DeActivateObject, "Deactivated on completion");
    type.Field("EnterEvents", &QuestQueue::EnterEvents, "Invoked on completion");
    type.Field("m_CompleteText", &QuestQueue::m_CompleteText,
               "Language key of the dialog shown on completion; empty shows nothing");
    type.Field("m_CountSuccessSignal", &QuestQueue::m_CountSuccessSignal,
               "How many signals complete the counter");
    type.Property(
        "SuccessSignal", [](const QuestQueue& q) { return q.SuccessSignal(); },
        "Signals received so far (SetInSignals writes it)");
    type.OperationFn<int>(
        "SendSignal", [](QuestQueue& q, int num) { q.SendSignal(num); }, "Counts one signal");
    // This only stores the number: setting 2 of 3 leaves one signal to go, and setting 3 runs no
    // completion by itself.
    type.OperationFn<int>(
        "SetInSignals", [](QuestQueue& q, int num) { q.SetInSignals(num); },
        "Sets the count, as a restore does");
}

void QuestQueue::SendSignal(int32_t num) {
    hm::Log::Info("QueueActivator.SendSignal(" + std::to_string(num) + ");");
    successSignal += 1;
    // Less-than rather than equality lets a count that was set at or beyond the target complete on
    // the next signal.
    if (successSignal < m_CountSuccessSignal) return;
    CompleteSequence(m_ActivateObject, m_DeActivateObject, m_CompleteText, EnterEvents, Owner());
}

}  // namespace game
