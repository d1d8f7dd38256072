/*
 * Drives three interactable components through small JSON scenes: one that is carried and dropped,
 * one that turns in 45 degree clicks, and one that shows its texts when read. The fixtures for the
 * carried object and the note load them inactive, swap in materials from code, then activate them
 * and run a frame, so start-up code sees the prepared fields. The tests then click the component
 * directly, advance the simulated world by frames or seconds, and read back icons, materials,
 * switch objects, log lines, score and hints. Delays are measured on scaled time, the mirror's
 * turn on physics time.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/objects/ObjectMirror.h"
#include "game/objects/ObjectMovable.h"
#include "game/objects/ObjectView.h"
#include "game/objects/WorldObjectScene.h"
#include "game/player/UIButton.h"

namespace game::test {
namespace {

// Gtest builds the test's full name from this string, so a case name must be unique within its
// table and hold nothing but letters, digits and underscores.
constexpr auto CaseName = [](const auto& param) { return std::string(param.param.name); };

// `objects` become children of an active "Stand"; they may start inactive, so that a test
// can set fields in code before their first frame.
hm::Json Stand(hm::Json objects) {
    return {{"name", "Stand"}, {"children", std::move(objects)}};
}

// The two start in opposite states, On inactive and Off active, so a component that activates one
// and deactivates the other flips both. The tested object is appended after them, and all become
// siblings under "Stand", which is why the references read "Stand/On" and "Stand/Off".
hm::Json Switches() {
    return {{{"name", "On"}, {"active", false}}, {{"name", "Off"}}};
}

// Two separate instances, since the tests compare pointers: the renderer must hold this very
// object, not one that looks the same.
struct Materials {
    std::shared_ptr<hm::Material> own = std::make_shared<hm::Material>();
    std::shared_ptr<hm::Material> offline = std::make_shared<hm::Material>();
};

// The box carries no renderer itself; it sits on the child "Mesh", so the component has to search
// its children for it. Tests begin with the box already active and one frame old.
class MovableTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm::Json stand = Switches();
        stand.push_back(
            {{"name", "Box"},
             {"active", false},
             {"components",
              {{{"type", "ObjectMovable"},
                {"m_ActivateObject", Ref("Stand/On")},
                {"m_DeActivateObject", Ref("Stand/Off")}}}},
             {"children", {{{"name", "Mesh"}, {"components", {{{"type", "MeshRenderer"}}}}}}}});
        // The player takes it into the hands: without one, a click takes nothing.
        world =
            std::make_unique<ObjectWorld>(hm::Json::array({Stand(stand), ObjectWorld::Player()}));
        // A fatal failure in SetUp makes gtest skip the test body, so the pointers below are not
        // used after a failed load.
        ASSERT_TRUE(world->app.Ok()) << world->app.ErrorText();
        renderer = world->Get<hm::MeshRenderer>("Stand/Box/Mesh");
        // Must come before the activation below: the component takes the renderer's current
        // material as its m_WorkOn, and dropping or restarting the object puts that one back.
        renderer->SetSharedMaterial(materials.own);
        movable = world->Get<ObjectMovable>("Stand/Box");
        movable->m_WorkOffline = materials.offline;
        world->app.Find("Stand/Box")->SetActive(true);
        world->app.Frame();
    }

    // Checks that both switch objects agree before answering. If just one of them flipped, the
    // expectation fails here and the state of "On" is returned.
    bool Switched() {
        const bool on = world->app.Find("Stand/On")->ActiveSelf();
        const bool off = !world->app.Find("Stand/Off")->ActiveSelf();
        EXPECT_EQ(on, off);
        return on;
    }
    // What the player does when the drop button is pressed.
    void PlayerDrops() {
        // Picking the object up disabled the component, so it is enabled again before the drop.
        movable->SetEnabled(true);
        movable->Drop();
    }

    Materials materials;
    std::unique_ptr<ObjectWorld> world;
    hm::MeshRenderer* renderer = nullptr;
    ObjectMovable* movable = nullptr;
};

// Follows one pick-up and drop without running frames in between, so each effect must happen
// inside Click or Drop itself: icon, enabled flag, material and switch objects.
TEST_F(MovableTest, CarriedItShowsDropIsDisabledAndOffline) {
    // The renderer among its children was found before the first frame.
    EXPECT_EQ(movable->m_MeshRenderer.Get(), renderer);
    EXPECT_EQ(movable->m_WorkOn, materials.own);
    EXPECT_EQ(movable->GetIconType(), InteractionType::Move);
    EXPECT_FLOAT_EQ(movable->GetInteractionDistance(), 2.5f);

    hm::LogCapture log;
    movable->Click(hm::RaycastHit{});
    EXPECT_EQ(log.Count("ObjectMovable.Click();"), 1);
    EXPECT_EQ(movable->GetIconType(), InteractionType::Drop);
    EXPECT_FALSE(movable->Enabled());  // deaf to the use buttons while carried
    EXPECT_EQ(renderer->SharedMaterial(), materials.offline);
    EXPECT_TRUE(Switched());

    PlayerDrops();
    EXPECT_EQ(movable->GetIconType(), InteractionType::Move);
    EXPECT_EQ(renderer->SharedMaterial(), materials.own);
    EXPECT_FALSE(Switched());
}

// Dropping normally restores the material of a working object. Here IsWorking is false before the
// pick-up, so the drop must leave the offline material alone, and WorkingOn is what brings the own
// one back.
TEST_F(MovableTest, AStoppedObjectKeepsItsOfflineMaterialWhenDropped) {
    movable->WorkingOff();
    EXPECT_FALSE(movable->IsWorking);
    EXPECT_EQ(renderer->SharedMaterial(), materials.offline);
    movable->Click(hm::RaycastHit{});
    PlayerDrops();
    EXPECT_EQ(renderer->SharedMaterial(), materials.offline);
    movable->WorkingOn();
    EXPECT_EQ(renderer->SharedMaterial(), materials.own);
}

// The whole round with the game's player: taken into the hands, then put down with the
// drop button.
TEST(ObjectMovable, ThePlayerCarriesItAndDropsIt) {
    // A root object, so its transform has no parent until it is picked up; the check for a null
    // parent after the drop relies on that.
    hm::Json box{{"name", "Box"},
                 {"position", {0, 1, -8.5}},
                 {"components",
                  {{{"type", "BoxCollider"}, {"size", {0.3, 0.3, 0.3}}},
                   {{"type", "Rigidbody"}, {"mass", 1}},
                   {{"type", "ObjectMovable"}}}}};
    hm::Json floor{{"name", "Floor"},
                   {"position", {0, -0.25, -9}},
                   {"scale", {6, 0.5, 6}},
                   {"components", {{{"type", "BoxCollider"}}}}};
    ObjectWorld w(hm::Json::array({floor, ObjectWorld::Player(), box}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* movable = w.Get<ObjectMovable>("Box");
    hm::SceneObject* hands = w.app.Find("Player/Head/Camera/HandsPoint");
    ASSERT_NE(hands, nullptr);

    movable->Click(hm::RaycastHit{});
    EXPECT_EQ(movable->Owner().GetTransform().Parent(), &hands->GetTransform());
    // While carried the body is kinematic, so physics does not pull it out of the hands; the drop
    // has to undo this.
    EXPECT_TRUE(movable->GetComponent<hm::Rigidbody>()->isKinematic);
    EXPECT_EQ(movable->GetIconType(), InteractionType::Drop);
    EXPECT_FALSE(movable->Enabled());
    // Half a second of frames shows that holding is stable and that nothing drops the box without
    // a button press.
    w.app.RunFor(0.5);
    EXPECT_EQ(movable->GetIconType(), InteractionType::Drop);  // still in the hands

    // Goes through the HUD button rather than calling Drop, so the press is noticed by per-frame
    // code. The short run gives it frames to do so.
    w.Get<UIButton>("Player/HUD/SafeArea/Interaction/Drop")->SetIsClick(true);
    w.app.RunFor(0.1);
    EXPECT_EQ(movable->Owner().GetTransform().Parent(), nullptr);
    EXPECT_FALSE(movable->GetComponent<hm::Rigidbody>()->isKinematic);
    EXPECT_TRUE(movable->Enabled());
    EXPECT_EQ(movable->GetIconType(), InteractionType::Move);
}

// The 3 second limit has to exceed the longest delay in the table, or a case that should vanish
// would still be active when checked.
struct DeactivateCase {
    const char* name;
    float delay;  // m_DeactivateTime
    bool activeAfter3s;
};

// Gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// the struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const DeactivateCase& c, std::ostream* os) {
    *os << c.name;
}

// Inheriting the fixture gives each case a fresh, already active box; WithParamInterface adds the
// parameter without a second Test base.
class MovableDeactivation : public MovableTest,
                            public ::testing::WithParamInterface<DeactivateCase> {};

TEST_P(MovableDeactivation, GoesAwayAfterItsDelay) {
    const DeactivateCase& c = GetParam();
    movable->SetDeactivateTime(c.delay);
    hm::SceneObject* box = world->app.Find("Stand/Box");
    const float stopped = world->ScaledTime();
    movable->WorkingOff();
    // Ends on whichever comes first, the box going inactive or 3 seconds of scaled time, so the
    // zero-delay case finishes too.
    world->FramesUntil([&] { return !box->ActiveSelf() || world->ScaledTime() - stopped > 3; });
    EXPECT_EQ(box->ActiveSelf(), c.activeAfter3s);
    if (!c.activeAfter3s) {
        // The change is seen at a frame boundary, hence a tolerance of one sixtieth of a second.
        // The case that stays active has no moment to compare.
        EXPECT_NEAR(world->ScaledTime() - stopped, c.delay, 1.0f / 60);
    }
}

// A delay of 2 must take the box away about 2 seconds after WorkingOff, while a delay of 0
// switches the feature off instead of hiding the box at once.
INSTANTIATE_TEST_SUITE_P(Movable, MovableDeactivation,
                         ::testing::Values(DeactivateCase{"AfterTwoSeconds", 2, false},
                                           DeactivateCase{"Never", 0, true}),
                         CaseName);

// `y` is the rotation the mirror is placed with and `target` the angle that activates "On". There
// is no player in this scene: unlike the carried box, the mirror turns without one.
hm::Json Mirror(float y, float target, const char* direction = "Y") {
    hm::Json stand = Switches();
    stand.push_back({{"name", "Mirror"},
                     {"rotation", {0, y, 0}},
                     {"components",
                      {{{"type", "ObjectMirror"},
                        {"m_ActiveObject", Ref("Stand/On")},
                        {"m_TargetAngle", target},
                        {"m_Direction", direction}}}}});
    return hm::Json::array({Stand(stand)});
}

// Clicks and waits for the turn to end; returns the lines it logged.
std::vector<std::string> Turn(ObjectWorld& w, ObjectMirror& m) {
    // Opened before the click so that the click's own line is part of the result. A completed turn
    // then yields two lines, the click and the angle, plus a third when the target is hit.
    hm::LogCapture log;
    m.Click(hm::RaycastHit{});
    w.FramesUntil([&] { return !m.isBusy; });
    return log.Lines();
}

using Lines = std::vector<std::string>;

// Walks the mirror through 45, 90 and 135 degrees with a target of 90. The first stop logs no
// completion, the second activates "On", and the third moves past the target and must deactivate
// it again.
TEST(ObjectMirror, ReachesItsTargetOnTheSecondClick) {
    auto sound = Clip("turn");
    ObjectWorld w(Mirror(0, 90));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto& m = *w.Get<ObjectMirror>("Stand/Mirror");
    m.m_ClickSound = sound;
    hm::SceneObject* target = w.app.Find("Stand/On");
    EXPECT_FALSE(target->ActiveSelf());

    // Physics time rather than frame time, because the turn advances per physics step and frames
    // need not line up with those steps.
    const float start = w.World().GetTime().FixedTime();
    hm::LogCapture log;
    m.Click(hm::RaycastHit{});
    EXPECT_EQ(w.Playing(), sound);
    EXPECT_NEAR(m.GetTransform().LocalEulerAngles().y, 3, 1e-3);  // the first step at once
    // The log expected below holds a single click line and ends at 45, so this call must neither
    // be logged nor queued as another turn.
    m.Click(hm::RaycastHit{});                                    // dropped while it turns
    w.FramesUntil([&] { return !m.isBusy; });
    // Fifteen steps of 3 degrees, one per physics step.
    EXPECT_NEAR(w.World().GetTime().FixedTime() - start, 15 * 0.02f, 1e-4);
    EXPECT_EQ(log.Lines(), (Lines{"ObjectMirror.Click();", "45"}));
    EXPECT_FALSE(target->ActiveSelf());

    EXPECT_EQ(Turn(w, m), (Lines{"ObjectMirror.Click();", "90", "ObjectMirror.Complete()"}));
    EXPECT_TRUE(target->ActiveSelf());
    EXPECT_EQ(Turn(w, m), (Lines{"ObjectMirror.Click();", "135"}));
    EXPECT_FALSE(target->ActiveSelf());
}

// 314.9 plus 45 gives 359.9, which rounds to 360 and is then taken as 0. The log therefore shows
// "0" and the target of 0 is met, although the transform itself still reads 359.9.
TEST(ObjectMirror, AReadingJustBelow360CountsAs0) {
    ObjectWorld w(Mirror(314.9f, 0));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto& m = *w.Get<ObjectMirror>("Stand/Mirror");
    const Lines lines = Turn(w, m);
    EXPECT_NEAR(m.GetTransform().LocalEulerAngles().y, 359.9f, 1e-3);
    EXPECT_EQ(lines, (Lines{"ObjectMirror.Click();", "0", "ObjectMirror.Complete()"}));
    EXPECT_TRUE(w.app.Find("Stand/On")->ActiveSelf());
}

// Turning about X leaves the Y angle at 0, which equals the target. The object is thus active from
// the start, and the turn logs 0 and completes even though the mirror has tilted by 45 degrees.
TEST(ObjectMirror, TurnsAboutItsOwnAxisButTestsTheYAngle) {
    ObjectWorld w(Mirror(0, 0, "X"));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto& m = *w.Get<ObjectMirror>("Stand/Mirror");
    EXPECT_TRUE(w.app.Find("Stand/On")->ActiveSelf());
    EXPECT_EQ(Turn(w, m), (Lines{"ObjectMirror.Click();", "0", "ObjectMirror.Complete()"}));
    EXPECT_NEAR(m.GetTransform().LocalEulerAngles().x, 45, 1e-3);
}

struct PlacedCase {
    const char* name;
    float y;
    float target;
    bool active;
};

void PrintTo(const PlacedCase& c, std::ostream* os) {
    *os << c.name;
}

class MirrorPlaced : public ::testing::TestWithParam<PlacedCase> {};

// No click happens here: the component compares its placed angle with the target during start-up
// and sets "On" accordingly.
TEST_P(MirrorPlaced, StartsWithItsObjectActiveExactlyAtTheTarget) {
    const PlacedCase& c = GetParam();
    ObjectWorld w(Mirror(c.y, c.target));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    EXPECT_EQ(w.app.Find("Stand/On")->ActiveSelf(), c.active);
}

INSTANTIATE_TEST_SUITE_P(Mirrors, MirrorPlaced,
                         ::testing::Values(PlacedCase{"AtTheTarget", 90, 90, true},
                                           PlacedCase{"JustBelow360", 359.9f, 0, true},
                                           PlacedCase{"HalfADegreeRoundsToEven", 0.5f, 0, true},
                                           PlacedCase{"OneAndAHalfRoundsToTwo", 1.5f, 1, false},
                                           PlacedCase{"Elsewhere", 45, 0, false}),
                         CaseName);

// Loading is left to Make instead of SetUp because each test needs its own texts and mode. A test
// has to call Make first, as `world`, `renderer` and `note` are null until then.
class NoteTest : public ::testing::Test {
protected:
    void Make(hm::Json texts, bool dialog) {
        hm::Json stand = Switches();
        stand.push_back({{"name", "Note"},
                         {"active", false},
                         {"components",
                          {{{"type", "MeshRenderer"}},
                           {{"type", "ObjectView"},
                            {"m_Text", std::move(texts)},
                            {"m_IsDialog", dialog},
                            {"m_ActivateObject", Ref("Stand/On")},
                            {"m_DeActivateObject", Ref("Stand/Off")}}}}});
        // The player takes it into the hands: without one, a click takes nothing.
        world =
            std::make_unique<ObjectWorld>(hm::Json::array({Stand(stand), ObjectWorld::Player()}));
        ASSERT_TRUE(world->app.Ok()) << world->app.ErrorText();
        renderer = world->Get<hm::MeshRenderer>("Stand/Note");
        renderer->SetSharedMaterial(materials.own);
        note = world->Get<ObjectView>("Stand/Note");
        note->m_WorkOffline = materials.offline;
        world->app.Find("Stand/Note")->SetActive(true);
        world->app.Frame();
    }
    // Clicks, then notes the scaled time (from the click) of every change of the hint.
    std::vector<std::pair<float, std::string>> HintsFor(float seconds) {
        std::vector<std::pair<float, std::string>> seen;
        const float start = world->ScaledTime();
        note->Click(hm::RaycastHit{});
        seen.emplace_back(0.0f, world->Hint());
        world->FramesUntil([&] {
            if (world->Hint() != seen.back().second) {
                seen.emplace_back(world->ScaledTime() - start, world->Hint());
            }
            return world->ScaledTime() - start > seconds;
        });
        return seen;
    }

    Materials materials;
    std::unique_ptr<ObjectWorld> world;
    hm::MeshRenderer* renderer = nullptr;
    ObjectView* note = nullptr;
};

// Three texts appear at 0, 4.5 and 9 seconds, so watching for 10 seconds catches them all. Exactly
// three entries also means that the hint did not go blank between texts.
TEST_F(NoteTest, ShowsItsHintsEveryDurationAndAHalfAndPaysOnce) {
    Make({"door_locked", "door_unlocked", "get_item"}, false);
    EXPECT_EQ(note->GetIconType(), InteractionType::Eye);
    EXPECT_FLOAT_EQ(note->GetInteractionDistance(), 3);
    const int score = world->Score();
    const auto seen = HintsFor(10);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].second, "Locked.");
    EXPECT_EQ(seen[1].second, "The lock gives way.");
    EXPECT_NEAR(seen[1].first, 4.5f, 1.0f / 60);
    EXPECT_EQ(seen[2].second, "You picked something up.");
    EXPECT_NEAR(seen[2].first, 9.0f, 1.0f / 60);
    EXPECT_EQ(world->Score(), score + 5);
    EXPECT_EQ(renderer->SharedMaterial(), materials.offline);
    EXPECT_FALSE(note->IsActive());
    EXPECT_TRUE(world->app.Find("Stand/On")->ActiveSelf());
    EXPECT_FALSE(world->app.Find("Stand/Off")->ActiveSelf());

    // Read again halfway through: it starts from the first text, and pays nothing.
    note->Click(hm::RaycastHit{});
    // The second click comes 2 seconds into this reading. Had the old sequence kept running, its
    // second text would appear 2.5 seconds after that click; the expected 4.5 shows that it was
    // cancelled.
    world->app.RunFor(2);
    const auto again = HintsFor(5);
    EXPECT_EQ(again[0].second, "Locked.");
    ASSERT_GE(again.size(), 2u);
    EXPECT_NEAR(again[1].first, 4.5f, 1.0f / 60);
    EXPECT_EQ(world->Score(), score + 5);
}

// The blank entry changes nothing on screen but still takes its 4.5 second slot, so the first text
// stays up and the third arrives at 2 * 4.5 = 9 seconds.
TEST_F(NoteTest, AnEmptyEntryIsSkippedButWaitedFor) {
    Make({"door_locked", "", "get_item"}, false);
    const auto seen = HintsFor(10);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].second, "You picked something up.");
    EXPECT_NEAR(seen[1].first, 9.0f, 1.0f / 60);
}

// The open dialog sets the time scale to 0, so scaled time stands still and the sequence cannot
// advance. Closing it lets time run again, and the next text follows 0.05 scaled seconds later.
TEST_F(NoteTest, InDialogModeTheNextTextFollowsTheClosedDialog) {
    Make({"door_locked", "get_item"}, true);
    note->Click(hm::RaycastHit{});
    EXPECT_EQ(world->Dialog(), "Locked.");
    EXPECT_EQ(world->World().GetTime().TimeScale(), 0);
    world->app.RunFor(2);  // paused: the second text waits
    EXPECT_EQ(world->Dialog(), "Locked.");
    GameManager::Instance->EventHideDialogText();
    EXPECT_EQ(world->Dialog(), "");
    const float closed = world->ScaledTime();
    world->FramesUntil([&] { return world->Dialog() == "You picked something up."; }, 60);
    EXPECT_NEAR(world->ScaledTime() - closed, 0.05f, 1.0f / 60);
}

// SetIsActive(false) puts the note in its read state without a click. The material must change at
// once, and a later click still shows the text but leaves the score as it was.
TEST_F(NoteTest, ARestoredReadNoteShowsReadAndPaysNothing) {
    Make({"door_locked"}, false);
    const int score = world->Score();
    note->SetIsActive(false);
    EXPECT_EQ(renderer->SharedMaterial(), materials.offline);
    note->Click(hm::RaycastHit{});
    EXPECT_EQ(world->Score(), score);
    EXPECT_EQ(world->Hint(), "Locked.");
}

// One second in, the second text is 3.5 seconds away. Running 5 more seconds after reactivation
// would reveal it if the sequence had survived or resumed.
TEST_F(NoteTest, DeactivationCutsTheSequenceShort) {
    Make({"door_locked", "door_unlocked"}, false);
    note->Click(hm::RaycastHit{});
    world->app.RunFor(1);
    world->app.Find("Stand/Note")->SetActive(false);
    world->app.Find("Stand/Note")->SetActive(true);
    world->app.RunFor(5);
    EXPECT_EQ(world->Hint(), "Locked.");
}

}  // namespace
}  // namespace game::test
