/*
 * Checks two puzzles driven by numbered signals: one compares the last six notes with a melody,
 * the other only counts. Both are put into the same scene, with a door to open, a bar to remove
 * and an event list that calls a counting component. A signal takes effect at once, so the tests
 * read the outcome without running frames. Parameter tables hold the sequences and the point where
 * each completes, while single tests cover sound, dialog and signals after completion.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/TypeBuilder.h"
#include "game/objects/WorldObjectScene.h"
#include "game/puzzles/QuestPiano.h"
#include "game/puzzles/QuestQueue.h"

namespace game::test {

// Counts the calls of an event list.
class CompletionCounter : public hm::Component {
public:
    int calls = 0;
    void Note() { ++calls; }
    // The scene's event entry gives the call as text, so the method has to be exposed under
    // exactly that name to be reached.
    static void Reflect(hm::TypeBuilder<CompletionCounter>& type) {
        type.Operation("Note", &CompletionCounter::Note);
    }
};

// Lets the scene JSON create the component by its type name.
HM_REGISTER_TYPE(CompletionCounter)

namespace {

// Shows a readable name for each case in place of its index. GoogleTest needs these names to be
// unique within a suite and free of spaces. The inner param is the case itself, held by
// GoogleTest's info object.
constexpr auto CaseName = [](const auto& param) { return std::string(param.param.name); };

// A puzzle of `type` on "Puzzle" that opens Room/Door, removes Room/Bar and counts its
// completions on "Counter".
hm::Json SequenceScene(const std::string& type, const hm::Json& fields) {
    hm::Json puzzle{
        {"type", type},
        {"m_ActivateObject", Ref("Room/Door")},
        {"m_DeActivateObject", Ref("Room/Bar")},
        {"m_CompleteText", ""},
        {"EnterEvents",
         {{{"object", "Counter"}, {"component", "CompletionCounter"}, {"call", "Note"}}}}};
    // The caller's fields are written last, so a test can replace a default such as
    // m_CompleteText.
    for (const auto& [key, value] : fields.items()) puzzle[key] = value;
    // The puzzle stands away from the origin, which lets the sound test tell its position from a
    // default one.
    return hm::Json::array(
        {{{"name", "Puzzle"}, {"position", {2, 0, 3}}, {"components", {puzzle}}},
         {{"name", "Counter"}, {"components", {{{"type", "CompletionCounter"}}}}},
         {{"name", "Room"},
          {"children", {{{"name", "Door"}, {"active", false}}, {{"name", "Bar"}}}}}});
}

struct Completion {
    bool puzzleActive, doorActive, barActive;
    // Total calls since the scene was loaded, not since the previous reading.
    int events;
};

Completion Read(ObjectWorld& w, hm::SceneObject& puzzle) {
    return {puzzle.ActiveSelf(), w.app.Find("Room/Door")->ActiveSelf(),
            w.app.Find("Room/Bar")->ActiveSelf(), w.Get<CompletionCounter>("Counter")->calls};
}

// Takes the expected total of completions, so a puzzle that opens correctly but fires its events
// twice still fails.
void ExpectOpen(ObjectWorld& w, hm::SceneObject& puzzle, int events, const std::string& when) {
    const Completion c = Read(w, puzzle);
    EXPECT_FALSE(c.puzzleActive) << when;
    EXPECT_TRUE(c.doorActive) << when;
    EXPECT_FALSE(c.barActive) << when;
    EXPECT_EQ(c.events, events) << when;
}

// Checks all four results together, so a puzzle that completes only in part is caught as well.
void ExpectClosed(ObjectWorld& w, hm::SceneObject& puzzle, const std::string& when) {
    const Completion c = Read(w, puzzle);
    EXPECT_TRUE(c.puzzleActive) << when;
    EXPECT_FALSE(c.doorActive) << when;
    EXPECT_TRUE(c.barActive) << when;
    EXPECT_EQ(c.events, 0) << when;
}

// Note numbers: C 0, D 1, E 2, F 3, G 4, A 5, B 6.
struct PianoCase {
    const char* name;
    // Signals in playing order; they may lie outside 0 to 6.
    std::vector<int> notes;
    const char* hint;       // after the last note
    size_t completesAfter;  // notes played when it completes; 0 for never
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const PianoCase& c, std::ostream* os) {
    *os << c.name;
}

class PianoMelody : public ::testing::TestWithParam<PianoCase> {};

TEST_P(PianoMelody, CompletesWhenTheLastSixNotesSpellIt) {
    const PianoCase& c = GetParam();
    ObjectWorld w(SequenceScene("QuestPiano", hm::Json::object()));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* piano = w.Get<QuestPiano>("Puzzle");
    hm::SceneObject& object = piano->Owner();
    // Counts from 1 so that n compares directly with completesAfter; the note itself is at n - 1.
    for (size_t n = 1; n <= c.notes.size(); ++n) {
        piano->SendSignal(c.notes[n - 1]);
        // A case that never completes is checked after each note, any other only before its
        // completing note. With 13, notes 1 to 12 must leave the puzzle closed.
        if (n < c.completesAfter || c.completesAfter == 0) {
            ExpectClosed(w, object, "after note " + std::to_string(n));
        }
    }
    EXPECT_EQ(w.Hint(), c.hint);
    if (c.completesAfter != 0) ExpectOpen(w, object, 1, "after the melody");
}

// The melody is CEGEFE, or 0 2 4 2 3 2. In the case of 13 notes the seventh leaves EGDEFE as the
// last six, although the rest of the melody was played after the wrong D. Only the thirteenth
// leaves all six in order.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PianoMelody,
    ::testing::Values(PianoCase{"CEGShowsThreeBlanksFirst", {0, 2, 4}, "___CEG", 0},
                      PianoCase{"CEGThenEFECompletes", {0, 2, 4, 2, 3, 2}, "CEGEFE", 6},
                      // A wrong note in the middle: only the whole melody again completes.
                      PianoCase{"AWrongNoteNeedsAllSixAgain",
                                {0, 2, 4, 1, 2, 3, 2, 0, 2, 4, 2, 3, 2},
                                "CEGEFE",
                                13},
                      PianoCase{"AWrongLastNoteDoesNotComplete", {0, 2, 4, 2, 3, 1}, "CEGEFD", 0},
                      PianoCase{"SignalsOutsideTheKeysAreA", {9, -1, 7}, "___AAA", 0}),
    CaseName);

TEST(QuestPiano, PlaysTheKeySoundAtThePianoOnlyForAKeyItHas) {
    ObjectWorld w(SequenceScene("QuestPiano", hm::Json::object()));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* piano = w.Get<QuestPiano>("Puzzle");
    std::vector<std::shared_ptr<hm::AudioClip>> keys;
    // Each key gets its own clip, so comparing pointers below proves that the right one was
    // chosen.
    for (int i = 0; i < 7; ++i) keys.push_back(Clip("note" + std::to_string(i)));
    piano->m_SoundCode = keys;
    hm::LogCapture log;
    piano->SendSignal(4);
    EXPECT_EQ(w.Playing(), keys[4]);
    EXPECT_EQ(w.Positional().GetTransform().Position(), hm::Vec3(2, 0, 3));
    // Without this stop the clip of note 4 could still be playing, and the check for silence would
    // say nothing about signal 9.
    w.Positional().Stop();
    piano->SendSignal(9);
    EXPECT_EQ(w.Playing(), nullptr);
    // G comes from signal 4 and A from signal 9, so a signal without a sound still enters a note.
    EXPECT_EQ(piano->stack, "____GA");
    EXPECT_EQ(log.Count("QuestPiano.SendSignal(9);"), 1);
    EXPECT_EQ(piano->GetInSignals(), 0);
}

TEST(QuestPiano, ShowsItsCompletionDialog) {
    ObjectWorld w(SequenceScene("QuestPiano", {{"m_CompleteText", "door_locked"}}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* piano = w.Get<QuestPiano>("Puzzle");
    for (int note : {0, 2, 4, 2, 3}) piano->SendSignal(note);
    EXPECT_EQ(w.Dialog(), "");
    piano->SendSignal(2);
    // The field holds a text key, and the dialog shows the text found under it.
    EXPECT_EQ(w.Dialog(), "Locked.");
}

struct QueueCase {
    const char* name;
    int count;
    int restored;              // SetInSignals before the signals
    std::vector<int> signals;  // their numbers
    // Counts only the signals the test sends. With a count of 3 and 2 restored it is 1.
    size_t completesAfter;
};

void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.name;
}

class QueueCount : public ::testing::TestWithParam<QueueCase> {};

TEST_P(QueueCount, CompletesOnTheCountedSignalWhateverItsNumber) {
    const QueueCase& c = GetParam();
    ObjectWorld w(SequenceScene("QuestQueue", {{"m_CountSuccessSignal", c.count}}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* queue = w.Get<QuestQueue>("Puzzle");
    hm::SceneObject& object = queue->Owner();
    EXPECT_EQ(queue->GetCountSuccessSignal(), c.count);
    queue->SetInSignals(c.restored);
    hm::LogCapture log;
    for (size_t n = 1; n <= c.signals.size(); ++n) {
        queue->SendSignal(c.signals[n - 1]);
        // Each case in the table completes, so no value is set aside for never, unlike in the
        // piano cases.
        if (n < c.completesAfter) ExpectClosed(w, object, "after signal " + std::to_string(n));
    }
    ExpectOpen(w, object, 1, "at the end");
    // Restored signals stay in the total: 2 restored and 1 sent give 3.
    EXPECT_EQ(queue->GetInSignals(), c.restored + static_cast<int>(c.signals.size()));
    // The log line carries a different name from the type. The last number occurs once in each
    // list, so exactly one line is expected.
    EXPECT_EQ(log.Count("QueueActivator.SendSignal(" + std::to_string(c.signals.back()) + ");"), 1);
}

INSTANTIATE_TEST_SUITE_P(Sequences, QueueCount,
                         ::testing::Values(QueueCase{"ThreeOfAnyNumbers", 3, 0, {5, 0, 99}, 3},
                                           QueueCase{"ThreeAfterARestoreOfTwo", 3, 2, {7}, 1},
                                           QueueCase{"DefaultCountOne", 1, 0, {-4}, 1}),
                         CaseName);

TEST(QuestQueue, ACompletedCounterCompletesAgainOnEverySignal) {
    ObjectWorld w(SequenceScene("QuestQueue", {{"m_CountSuccessSignal", 2}}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* queue = w.Get<QuestQueue>("Puzzle");
    queue->SendSignal(0);
    queue->SendSignal(0);
    // Closing the door by hand makes a repeat visible, since only another completion opens it
    // again.
    w.app.Find("Room/Door")->SetActive(false);
    // Goes to a puzzle whose object is already inactive, and it still counts and completes.
    queue->SendSignal(0);
    EXPECT_TRUE(w.app.Find("Room/Door")->ActiveSelf());
    // Three signals with a count of 2 complete on the second and on the third.
    EXPECT_EQ(w.Get<CompletionCounter>("Counter")->calls, 2);
}

}  // namespace
}  // namespace game::test
