/*
 * Builds small puzzle scenes from JSON, sends them clicks as slot or button indices through
 * SendSignal, and checks the puzzle's state, the placed objects and the log. Three kinds are
 * driven: pieces swapped between slots, slots that cycle through a shared pool, and items turned
 * in steps. The scene builders add a Room whose door starts hidden, so a completion shows up both
 * as a logged line and as a change in the room. Tests that expect messages from scene loading must
 * create the log capture before the world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/objects/WorldObjectScene.h"
#include "game/puzzles/QuestPuzzle.h"
#include "game/puzzles/QuestRotation.h"
#include "game/puzzles/QuestSelection.h"

namespace game::test {
namespace {

// Turns a parameter into the suffix of its test name. GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique, so the `name` of a case has to follow that.
constexpr auto CaseName = [](const auto& param) { return std::string(param.param.name); };

// Door starts inactive and Bar active, the reverse of what a solved puzzle leaves, so neither
// check can pass before completion.
hm::Json Room() {
    return {{"name", "Room"},
            {"children", {{{"name", "Door"}, {"active", false}}, {{"name", "Bar"}}}}};
}

// Three pieces on three slots one metre apart.
hm::Json SwapScene() {
    hm::Json children = hm::Json::array();
    hm::Json items = hm::Json::array();
    hm::Json slots = hm::Json::array();
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        // The slot's x equals its index, which ExpectPiecesAsLaidOut relies on. The pieces get no
        // position of their own, so a piece found on a slot was put there by the puzzle.
        children.push_back({{"name", "Slot" + n}, {"position", {i, 1, 0}}});
        children.push_back({{"name", "Piece" + n}});
        slots.push_back(Ref("Puzzle/Slot" + n));
        items.push_back(Ref("Puzzle/Piece" + n));
    }
    return hm::Json::array({{{"name", "Puzzle"},
                             {"components",
                              {{{"type", "QuestPuzzle"},
                                {"m_Items", items},
                                {"m_Triggers", slots},
                                {"m_ActivateObject", Ref("Room/Door")},
                                {"m_DeActivateObject", Ref("Room/Bar")}}}},
                             {"children", children}},
                            Room()});
}

// Members are built in declaration order, so the world has already loaded when `log` starts. The
// counts in these tests therefore concern what happens after loading.
class SwapPuzzle : public ::testing::Test {
protected:
    ObjectWorld w{SwapScene()};
    QuestPuzzle* puzzle = nullptr;
    hm::LogCapture log;

    void SetUp() override {
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        puzzle = w.Get<QuestPuzzle>("Puzzle");
    }
    hm::SceneObject& Piece(int i) { return *w.app.Find("Puzzle/Piece" + std::to_string(i)); }
    // Each shown piece stands on the slot that `mas` gives it; the held one is hidden.
    void ExpectPiecesAsLaidOut() {
        for (int p = 0; p < 3; ++p) {
            // `mas` maps slot to piece, so the search runs it backwards. With {-1, 0, 2}, piece 2
            // is found at index 2 and must stand at x = 2, while piece 1 is absent and must be
            // hidden.
            const auto slot = std::find(puzzle->mas.begin(), puzzle->mas.end(), p);
            if (slot == puzzle->mas.end()) {
                EXPECT_FALSE(Piece(p).ActiveSelf()) << "piece " << p;
                continue;
            }
            EXPECT_TRUE(Piece(p).ActiveSelf()) << "piece " << p;
            const float x = static_cast<float>(slot - puzzle->mas.begin());
            EXPECT_EQ(Piece(p).GetTransform().Position(), hm::Vec3(x, 1, 0)) << "piece " << p;
        }
    }
    int Completions() { return log.Count("QuestPuzzle.isComplete = true;"); }
};

TEST_F(SwapPuzzle, ShufflesAPermutationOnEnableAndReshufflesAfterADisable) {
    // Sorting a copy shows that each piece occurs exactly once, whatever order the shuffle gave.
    std::vector<int> sorted = puzzle->mas;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2}));
    ExpectPiecesAsLaidOut();
    puzzle->SetEnabled(false);
    EXPECT_FALSE(w.app.Find("Puzzle/Slot1")->ActiveSelf());
    // Thirteen arrangements are gathered, the first one and twelve reshuffles. Three pieces have
    // six orders, and the test asks for at least three different ones, so repeats are allowed.
    std::vector<std::vector<int>> seen{puzzle->mas};
    for (int n = 0; n < 12; ++n) {
        puzzle->SetEnabled(true);
        EXPECT_TRUE(w.app.Find("Puzzle/Slot1")->ActiveSelf());
        seen.push_back(puzzle->mas);
        puzzle->SetEnabled(false);
    }
    std::sort(seen.begin(), seen.end());
    // std::unique only drops neighbouring duplicates, which is why `seen` is sorted first.
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 2);
}

TEST_F(SwapPuzzle, TheWorkedExampleCompletesOnItsLastClickOnly) {
    // Overwrites the shuffle without moving any piece. The layout check after the first click thus
    // needs SendSignal to place the pieces on the other slots too, not just the clicked one.
    puzzle->mas = {2, 0, 1};
    struct Click {
        int slot;
        std::vector<int> mas;
        int held;
    };
    // Each row gives the slot clicked, then `mas` and the held piece afterwards, -1 meaning empty
    // or nothing held. The first click lifts piece 2 from slot 0. The second puts it on slot 2 and
    // takes up piece 1 in exchange. The third sets piece 1 down on the empty slot 0.
    const Click clicks[] = {{0, {-1, 0, 1}, 2}, {2, {-1, 0, 2}, 1}, {0, {1, 0, 2}, -1},
                            {0, {-1, 0, 2}, 1}, {1, {-1, 1, 2}, 0}, {0, {0, 1, 2}, -1}};
    for (const Click& c : clicks) {
        // Checked before every click, including the last, so only that last click can account for
        // the single completion counted below.
        EXPECT_EQ(Completions(), 0) << "before the click on slot " << c.slot;
        puzzle->SendSignal(c.slot);
        EXPECT_EQ(puzzle->mas, c.mas) << "after the click on slot " << c.slot;
        EXPECT_EQ(puzzle->objectNumer, c.held);
        ExpectPiecesAsLaidOut();
    }
    EXPECT_EQ(log.Count("1 0 2 "), 1);
    EXPECT_EQ(log.Count("-1 1 2 "), 1) << "two in place and one held: not solved";
    EXPECT_EQ(log.Count("0 1 2 "), 1);
    EXPECT_EQ(Completions(), 1);
    EXPECT_TRUE(w.app.Find("Room/Door")->ActiveSelf());
    EXPECT_FALSE(w.app.Find("Room/Bar")->ActiveSelf());
    EXPECT_FALSE(w.app.Find("Puzzle/Slot0")->ActiveSelf());
    // Disabling the puzzle hides its slots as well, so hidden slots alone don't prove completion.
    // This tells the two apart.
    EXPECT_TRUE(puzzle->Enabled());
}

// Completion is judged on a click, not on the arrangement itself. The first click lifts piece 1
// and leaves {0, -1, 2}, the second puts it back and the full row counts.
TEST_F(SwapPuzzle, AShuffleThatCameOutSolvedCompletesOnlyAfterAPickUpAndPutDown) {
    puzzle->mas = {0, 1, 2};
    puzzle->SendSignal(1);
    EXPECT_EQ(Completions(), 0);
    EXPECT_FALSE(Piece(1).ActiveSelf());
    puzzle->SendSignal(1);
    EXPECT_EQ(Completions(), 1);
}

TEST_F(SwapPuzzle, IgnoresSignalsOutsideItsSlotsAndEmptyClicks) {
    // Slot 0 is empty and nothing is held, so a click on it has nothing to lift or put down. -1
    // and 3 lie just outside the valid range 0 to 2.
    puzzle->mas = {-1, 0, 1};
    puzzle->objectNumer = -1;
    for (int num : {-1, 3, 0}) puzzle->SendSignal(num);
    EXPECT_EQ(puzzle->mas, (std::vector<int>{-1, 0, 1}));
    EXPECT_EQ(puzzle->objectNumer, -1);
    // The signal is logged even though its number is out of range and changes nothing.
    EXPECT_EQ(log.Count("QuestPuzzle.SendSignal(3);"), 1);
}

// A pool of A, B and C and `slots` empty slots answered by `answers`.
hm::Json SelectionScene(int slots, const std::vector<std::string>& answers) {
    hm::Json pool{{"name", "Pool"}, {"children", hm::Json::array()}};
    for (const char* n : {"A", "B", "C"}) pool["children"].push_back({{"name", n}});
    hm::Json children = hm::Json::array({pool});
    hm::Json triggers = hm::Json::array();
    // The number of slots is independent of the number of answers, so a caller can build a
    // mismatch on purpose.
    for (int i = 0; i < slots; ++i) {
        const std::string n = "Slot" + std::to_string(i);
        children.push_back({{"name", n}, {"position", {i, 2, 0}}});
        triggers.push_back(Ref("Puzzle/" + n));
    }
    return hm::Json::array({{{"name", "Puzzle"},
                             {"components",
                              {{{"type", "QuestSelection"},
                                {"m_Triggers", triggers},
                                {"m_Pool", Ref("Puzzle/Pool")},
                                {"m_Answer", answers},
                                {"m_ActivateObject", Ref("Room/Door")},
                                {"m_DeActivateObject", Ref("Room/Bar")}}}},
                             {"children", children}},
                            Room()});
}

// Names come in child order, which matters for the pool because that order decides what is shown
// next.
std::vector<std::string> Children(hm::SceneObject& o) {
    std::vector<std::string> names;
    for (const hm::Transform* t : o.GetTransform().Children()) names.push_back(t->Object().Name());
    return names;
}

TEST(QuestSelection, ASlotShowsThePoolInTurnAndCompletesOnItsAnswer) {
    hm::LogCapture log;
    ObjectWorld w(SelectionScene(1, {"C"}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* selection = w.Get<QuestSelection>("Puzzle");
    hm::SceneObject& slot = *w.app.Find("Puzzle/Slot0");
    hm::SceneObject& pool = *w.app.Find("Puzzle/Pool");
    struct Step {
        const char* shown;
        std::vector<std::string> pool;
    };
    // The pool works as a queue: the shown object returns to the back, then the front one is
    // taken. After A is shown the pool is B, C. The next click makes it B, C, A and takes B,
    // leaving C, A.
    const Step steps[] = {{"A", {"B", "C"}}, {"B", {"C", "A"}}, {"C", {"A", "B"}}};
    for (const Step& s : steps) {
        EXPECT_EQ(log.Count("QuestPuzzle.isComplete = true;"), 0) << "before " << s.shown;
        selection->SendSignal(0);
        EXPECT_EQ(Children(slot), std::vector<std::string>{s.shown});
        EXPECT_EQ(Children(pool), s.pool);
        EXPECT_EQ(w.app.Find(std::string("Puzzle/Slot0/") + s.shown)->GetTransform().Position(),
                  hm::Vec3(0, 2, 0));
    }
    EXPECT_FALSE(w.app.Find("Puzzle/Pool/A")->ActiveSelf()) << "back in the pool, hidden";
    EXPECT_EQ(log.Count("QuestPuzzle.isComplete = true;"), 1);
    EXPECT_TRUE(w.app.Find("Room/Door")->ActiveSelf());
    EXPECT_FALSE(w.app.Find("Room/Bar")->ActiveSelf());
    EXPECT_FALSE(slot.ActiveSelf());
}

// Both slots draw on one pool, so what a slot gets depends on what the other holds. After A and B
// are out only C is left. Slot 0 returns A and takes C, then slot 1 returns B and takes A.
TEST(QuestSelection, NeedsEverySlotRightAtOnce) {
    hm::LogCapture log;
    ObjectWorld w(SelectionScene(2, {"B", "A"}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* selection = w.Get<QuestSelection>("Puzzle");
    selection->SendSignal(0);  // A on slot 0
    selection->SendSignal(1);  // B on slot 1
    selection->SendSignal(0);  // A back, C on slot 0
    selection->SendSignal(1);  // B back, A on slot 1: right
    // One right slot out of two is recorded in `rights` but doesn't complete the puzzle.
    EXPECT_EQ(selection->rights, (std::vector<bool>{false, true}));
    selection->SendSignal(0);  // C back, B on slot 0: both right
    EXPECT_EQ(log.Count("QuestPuzzle.isComplete = true;"), 1);
}

TEST(QuestSelection, ACountMismatchIsReportedAndCanNeverBeSolved) {
    hm::LogCapture log;
    ObjectWorld w(SelectionScene(1, {"A", "B"}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    EXPECT_EQ(log.Count("Error Answer count objects!"), 1);
    // A is the right answer for the only slot, yet nothing completes because the second answer has
    // no slot. The click itself still works.
    w.Get<QuestSelection>("Puzzle")->SendSignal(0);
    EXPECT_EQ(Children(*w.app.Find("Puzzle/Slot0")), std::vector<std::string>{"A"});
    EXPECT_EQ(log.Count("QuestPuzzle.isComplete = true;"), 0);
}

// Two items turning about `axis` by `type`, with a button each.
hm::Json RotationScene(const char* axis, const char* type, int buttons = 2) {
    hm::Json children = hm::Json::array();
    hm::Json items = hm::Json::array();
    hm::Json triggers = hm::Json::array();
    for (int i = 0; i < 2; ++i) {
        children.push_back({{"name", "Item" + std::to_string(i)}});
        items.push_back(Ref("Puzzle/Item" + std::to_string(i)));
    }
    for (int i = 0; i < buttons; ++i) {
        children.push_back({{"name", "Button" + std::to_string(i)}});
        triggers.push_back(Ref("Puzzle/Button" + std::to_string(i)));
    }
    return hm::Json::array({{{"name", "Puzzle"},
                             {"components",
                              {{{"type", "QuestRotation"},
                                {"m_Items", items},
                                {"m_Triggers", triggers},
                                {"m_Direction", axis},
                                {"m_RotationType", type},
                                {"m_ActivateObject", Ref("Room/Door")}}}},
                             {"children", children}},
                            Room()});
}

// `turn` is the product of `steps` and `stepDegrees`, for example 9 steps of 5 degrees make 45.
// `axis` must be X, Y or Z, since the test derives a vector index from the letter.
struct RotationCase {
    const char* name;
    const char* axis;
    const char* type;
    int steps;
    float stepDegrees;
    float turn;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RotationCase. Failures then show the case name instead of raw bytes.
void PrintTo(const RotationCase& c, std::ostream* os) {
    *os << c.name;
}

class RotationTurns : public ::testing::TestWithParam<RotationCase> {};

// Degrees between the item's local rotation and no rotation at all, so an item that is home reads
// about 0.
float TurnedBy(ObjectWorld& w, int item) {
    return hm::Angle(
        hm::kQuatIdentity,
        w.app.Find("Puzzle/Item" + std::to_string(item))->GetTransform().LocalRotation());
}

TEST_P(RotationTurns, EachClickTurnsInStepsAndTheItemsComeHome) {
    const RotationCase& c = GetParam();
    hm::LogCapture log;
    ObjectWorld w(RotationScene(c.axis, c.type), {.seed = 5});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* rotation = w.Get<QuestRotation>("Puzzle");
    EXPECT_EQ(rotation->maxSteps, c.steps);
    EXPECT_EQ(rotation->step, c.stepDegrees);
    EXPECT_EQ(rotation->turnAngle, c.turn);
    for (int i = 0; i < 2; ++i) {
        const float start = TurnedBy(w, i);
        // std::remainder measures to the nearest multiple, so rounding on either side passes. With
        // a turn of 45, a start of 89.995 gives -0.005, where fmod would give 44.995.
        EXPECT_NEAR(std::remainder(start, c.turn), 0.0f, 0.01f) << "item " << i;
        EXPECT_LE(start, 3 * c.turn + 0.01f);
    }
    // One turn, watched step by step; a signal during it is dropped.
    hm::Transform& item0 = w.app.Find("Puzzle/Item0")->GetTransform();
    const hm::Quat before = item0.LocalRotation();
    rotation->SendSignal(0);
    EXPECT_NEAR(hm::Angle(before, item0.LocalRotation()), c.stepDegrees, 0.01f)
        << "the first step runs at once";
    // Starts at 1 because SendSignal has already run the first step.
    int physicsSteps = 1;
    float last = rotation->angle;
    rotation->SendSignal(1);
    while (rotation->isBusy && physicsSteps < 100) {
        w.app.Frame();
        // Adds the growth of `angle` rather than counting frames, since a frame need not contain
        // exactly one physics step.
        if (rotation->angle != last) physicsSteps += static_cast<int>(rotation->angle - last);
        last = rotation->angle;
    }
    EXPECT_EQ(physicsSteps, c.steps);
    EXPECT_NEAR(hm::Angle(before, item0.LocalRotation()), c.turn, 0.01f);
    hm::Vec3 axis{0, 0, 0};
    // The letter picks the component: 'Y' - 'X' is 1, giving the axis (0, 1, 0).
    axis[c.axis[0] - 'X'] = 1;
    EXPECT_NEAR(hm::Angle(before * hm::AngleAxis(c.turn, axis), item0.LocalRotation()), 0, 0.01f)
        << "about its own " << c.axis << " axis";
    EXPECT_EQ(log.Count("QuestRotation.SendSignal(1);"), 0);
    // Each item home, click by click; the puzzle opens with the last.
    for (int i = 0; i < 2; ++i) {
        // Twelve clicks cover a full circle even for the smallest turn, 12 x 30 = 360 degrees. The
        // 0.5 degree limit is far below any turn, so it only absorbs rounding.
        for (int n = 0; n < 12 && TurnedBy(w, i) > 0.5f; ++n) {
            EXPECT_EQ(log.Count("QuestRotation.isComplete = true;"), 0);
            rotation->SendSignal(i);
            ASSERT_NE(w.FramesUntil([&] {
                // The turn that solves the puzzle leaves `isBusy` set, so waiting for that alone
                // would never end. The hidden button marks that case.
                return !rotation->isBusy || !w.app.Find("Puzzle/Button0")->ActiveSelf();
            }),
                      -1);
        }
        EXPECT_LT(TurnedBy(w, i), 0.5f) << "item " << i;
    }
    EXPECT_EQ(log.Count("QuestRotation.isComplete = true;"), 1);
    EXPECT_TRUE(w.app.Find("Room/Door")->ActiveSelf());
    EXPECT_FALSE(w.app.Find("Puzzle/Button0")->ActiveSelf());
    EXPECT_TRUE(rotation->isBusy);
}

INSTANTIATE_TEST_SUITE_P(Arrangements, RotationTurns,
                         ::testing::Values(RotationCase{"R45AboutY", "Y", "R45", 9, 5, 45},
                                           RotationCase{"R90AboutZ", "Z", "R90", 9, 10, 90},
                                           RotationCase{"R30AboutX", "X", "R30", 10, 3, 30}),
                         CaseName);

// Two items with one button. Signal 1 still turns item 1 although no second button exists, so the
// number selects the item. It ends at exactly one turn, 90 degrees, as it started from 0.
TEST(QuestRotation, ACountMismatchIsReportedAndLeavesTheItemsUnturned) {
    hm::LogCapture log;
    ObjectWorld w(RotationScene("Y", "R90", 1));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    EXPECT_EQ(log.Count("Error Items count objects!"), 1);
    EXPECT_EQ(TurnedBy(w, 0), 0.0f);
    EXPECT_EQ(TurnedBy(w, 1), 0.0f);
    auto* rotation = w.Get<QuestRotation>("Puzzle");
    rotation->SendSignal(1);
    ASSERT_NE(w.FramesUntil([&] { return !rotation->isBusy; }), -1);
    EXPECT_NEAR(TurnedBy(w, 1), 90.0f, 0.01f);
}

}  // namespace
}  // namespace game::test
