/*
 * Maps signal numbers to note letters and keeps the latest ones in a sliding window. Each signal
 * pushes its letter, shows the window, plays the key's sound if there is one and then compares the
 * window with the melody. No step here resets the window after a wrong note, so the melody can
 * begin on the very next key.
 */
#include "game/puzzles/QuestPiano.h"

#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/puzzles/SequenceCompletion.h"

namespace game {
namespace {

constexpr float kWindowSeconds = 5;

}  // namespace

HM_REGISTER_TYPE(QuestPiano)

void QuestPiano::Reflect(hm::TypeBuilder<QuestPiano>& type) {
    type.Describe("A piano that completes when its last six notes spell the melody.");
    type.Field("m_ActivateObject", &QuestPiano::m_ActivateObject, "Activated on completion");
    type.Field("m_DeActivateObject", &QuestPiano::m_DeActivateObject, "Deactivated on completion");
    type.Field("EnterEvents", &QuestPiano::EnterEvents, "Invoked on completion");
    type.Field("m_CompleteText", &QuestPiano::m_CompleteText,
               "Language key of the dialog shown on completion; empty shows nothing");
    type.Field("m_CompleteCode", &QuestPiano::m_CompleteCode,
               "The melody: six note letters (C D E F G A B)");
    type.Field("m_SoundCode", &QuestPiano::m_SoundCode, "Key sounds, by signal number");
    type.State("stack", &QuestPiano::stack, "The last six notes, oldest first");
    type.OperationFn<int>(
        "SendSignal", [](QuestPiano& q, int num) { q.SendSignal(num); }, "Plays note `num`");
}

char QuestPiano::NoteOf(int32_t num) {
    static constexpr char kNotes[] = {'C', 'D', 'E', 'F', 'G', 'A', 'B'};
    // Numbers outside the table still yield a letter, so each signal adds exactly one to the
    // window.
    return num >= 0 && num < 7 ? kNotes[num] : 'A';
}

void QuestPiano::PushStack(char s) {
    // One letter leaves as one enters: "______" becomes "_____C" after signal 0, and six notes
    // push out all the placeholders.
    stack.erase(0, 1);
    stack.push_back(s);
}

void QuestPiano::SendSignal(int32_t num) {
    hm::Log::Info("QuestPiano.SendSignal(" + std::to_string(num) + ");");
    PushStack(NoteOf(num));
    GameManager::ShowHintText(stack, kWindowSeconds, false, false);
    // The sound list is checked against its own length: a number past its end still counts as a
    // note, only silently.
    if (num >= 0 && num < static_cast<int32_t>(m_SoundCode.size())) {
        if (const auto& clip = m_SoundCode[static_cast<size_t>(num)]) {
            GameManager::PlaySoundAtPosition(clip, 1, GetTransform().Position());
        }
    }
    if (stack == m_CompleteCode) {
        CompleteSequence(m_ActivateObject, m_DeActivateObject, m_CompleteText, EnterEvents,
                         Owner());
    }
}

}  // namespace game
