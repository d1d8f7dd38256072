/*
 * Drives a wheel lock and a keypad through small scenes built as JSON and checks what they change:
 * wheel angles, the hint, the dialog and which objects are active. Both puzzles animate over
 * several frames, so Turn and Press send one input and then run frames until the puzzle is idle;
 * an input sent sooner is dropped. The lock's start angles depend on the world's seed, so its
 * tests measure the wheels before they turn them. Log captures show which inputs the puzzles
 * accepted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Utils.h"
#include "game/objects/WorldObjectScene.h"
#include "game/puzzles/QuestLocker.h"
#include "game/puzzles/QuestPhone.h"

namespace game::test {
namespace {

// A lock of `wheels` wheels under "Lock", with a door it opens and a bar it removes.
hm::Json LockScene(int wheels) {
    // The item list and the child objects are filled in the same loop, so signal number i turns
    // the object named "Wheel" plus i.
    hm::Json items = hm::Json::array();
    hm::Json children = hm::Json::array();
    for (int i = 0; i < wheels; ++i) {
        const std::string name = "Wheel" + std::to_string(i);
        children.push_back({{"name", name}, {"position", {0.1 * i, 0, 0}}});
        items.push_back(Ref("Lock/" + name));
    }
    // The door starts inactive and the bar active, the reverse of the solved state, so a test can
    // see that completion switched both.
    return hm::Json::array(
        {{{"name", "Lock"},
          {"components",
           {{{"type", "QuestLocker"},
             {"m_Items", items},
             {"m_ActivateObject", Ref("Room/Door")},
             {"m_DeActivateObject", Ref("Room/Bar")}}}},
          {"children", children}},
         {{"name", "Room"},
          {"children", {{{"name", "Door"}, {"active", false}}, {{"name", "Bar"}}}}}});
}

// Reads the yaw in degrees from the scene object itself. The index must be below the count given
// to LockScene, because the found object is dereferenced directly.
float WheelY(ObjectWorld& w, int i) {
    return w.app.Find("Lock/Wheel" + std::to_string(i))->GetTransform().LocalEulerAngles().y;
}

// Clicks a wheel needs to come home from where it stands.
int ClicksHome(float y) {
    // Rounding absorbs float noise before the whole-number arithmetic. At 120 degrees y / 60 is 2,
    // so 4 clicks remain. At 0 the subtraction gives 6, which the outer % 6 turns into 0; an angle
    // just under 360 rounds to 6 and also gives 0.
    return (6 - static_cast<int>(std::lround(y / 60.0f)) % 6) % 6;
}

// Sends one signal and runs until the turn is over.
void Turn(ObjectWorld& w, QuestLocker& lock, int wheel) {
    lock.SendSignal(wheel);
    // The second condition covers the winning turn: a solved lock goes inactive but is still busy,
    // so waiting for isBusy alone would run into the limit. A failed assertion leaves only this
    // helper, not the calling test.
    ASSERT_NE(w.FramesUntil([&] { return !lock.isBusy || !lock.Owner().ActiveSelf(); }), -1);
}

TEST(QuestLocker, WheelsStartAtSixtyDegreeStepsAndSixSignalsBringOneHome) {
    ObjectWorld w(LockScene(4), {.seed = 7});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* lock = w.Get<QuestLocker>("Lock");
    int turned = 0;
    for (int i = 0; i < 4; ++i) {
        const float y = WheelY(w, i);
        // The remainder is the signed distance to the nearest multiple of 60, so 119.999 gives
        // -0.001 and passes, where a plain modulo would give 59.999.
        EXPECT_NEAR(std::remainder(y, 60.0f), 0.0f, 0.01f) << "wheel " << i << " at " << y;
        if (!Utils::IsHomeAngle(y)) ++turned;
    }
    // With each wheel at home the angle check above would pass even for a lock that never
    // shuffled.
    ASSERT_GT(turned, 0) << "seed 7 should leave some wheel off home";
    const float start = WheelY(w, 1);
    for (int n = 1; n <= 6; ++n) {
        Turn(w, *lock, 1);
        // Compares modulo a full circle, because the angle wraps. From a start of 240 the third
        // signal reads 60, and 60 - 240 - 180 = -360, whose remainder is 0.
        EXPECT_NEAR(std::remainder(WheelY(w, 1) - start - 60.0f * n, 360.0f), 0.0f, 0.01f)
            << "after signal " << n;
    }
    EXPECT_NEAR(std::remainder(WheelY(w, 1) - start, 360.0f), 0.0f, 0.01f);
}

TEST(QuestLocker, DifferentSeedsStartTheWheelsDifferently) {
    std::vector<std::vector<int>> starts;
    for (uint64_t seed : {1u, 2u, 3u}) {
        ObjectWorld w(LockScene(4), {.seed = seed});
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        std::vector<int> clicks;
        // Whole clicks from 0 to 5 can be compared exactly, which the raw float angles could not.
        for (int i = 0; i < 4; ++i) clicks.push_back(ClicksHome(WheelY(w, i)));
        starts.push_back(clicks);
    }
    // Fails only when all three starts agree, so two seeds that happen to give the same start do
    // not break the test.
    EXPECT_FALSE(starts[0] == starts[1] && starts[1] == starts[2]);
    // The same seed repeats its start.
    ObjectWorld again(LockScene(4), {.seed = 1});
    std::vector<int> clicks;
    for (int i = 0; i < 4; ++i) clicks.push_back(ClicksHome(WheelY(again, i)));
    EXPECT_EQ(clicks, starts[0]);
}

TEST(QuestLocker, ASignalDuringATurnIsIgnoredAndNotLogged) {
    ObjectWorld w(LockScene(2), {.seed = 7});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* lock = w.Get<QuestLocker>("Lock");
    const float before = WheelY(w, 0);
    hm::LogCapture log;
    lock->SendSignal(0);
    // The turn begins inside SendSignal, before a frame has run, so even a signal in the same
    // frame comes too late.
    EXPECT_TRUE(lock->isBusy);
    // Tries the same wheel, another wheel in the same frame, and another wheel one frame into the
    // turn. Each must be dropped, not queued.
    lock->SendSignal(0);
    lock->SendSignal(1);
    w.app.Frame();
    lock->SendSignal(1);
    ASSERT_NE(w.FramesUntil([&] { return !lock->isBusy; }), -1);
    EXPECT_EQ(log.Count("QuestLocker.SendSignal(0);"), 1);
    EXPECT_EQ(log.Count("QuestLocker.SendSignal(1);"), 0);
    // One step of 60 in total; a second accepted signal would have made it 120.
    EXPECT_NEAR(std::remainder(WheelY(w, 0) - before - 60.0f, 360.0f), 0.0f, 0.01f);
}

TEST(QuestLocker, OpensAtTheEndOfTheLastTurnAndIgnoresFurtherSignals) {
    ObjectWorld w(LockScene(3), {.seed = 7});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* lock = w.Get<QuestLocker>("Lock");
    // Measured before the first turn, since turning changes the angles and the counts are needed
    // again for the log check at the end.
    std::vector<int> needed;
    for (int i = 0; i < 3; ++i) needed.push_back(ClicksHome(WheelY(w, i)));
    int last = -1;
    // The winning turn has to belong to a wheel that is off home, so the highest-numbered such
    // wheel is kept for last.
    for (int i = 0; i < 3; ++i)
        if (needed[i] > 0) last = i;
    ASSERT_NE(last, -1);
    hm::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        // With needed counts of 2, 0 and 3 the last wheel is number 2, and the loop sends 2, 0 and
        // 2 signals. One turn of that wheel is then left.
        const int clicks = i == last ? needed[i] - 1 : needed[i];
        for (int n = 0; n < clicks; ++n) Turn(w, *lock, i);
    }
    EXPECT_TRUE(lock->Owner().ActiveSelf());
    EXPECT_FALSE(w.app.Find("Room/Door")->ActiveSelf());
    EXPECT_EQ(log.Count("QuestLocker.isComplete = true;"), 0);
    // The last turn: still closed until its sixth step is done.
    lock->SendSignal(last);
    EXPECT_TRUE(lock->Owner().ActiveSelf());
    ASSERT_NE(w.FramesUntil([&] { return !lock->Owner().ActiveSelf(); }, 30), -1);
    EXPECT_TRUE(Utils::IsHomeAngle(WheelY(w, last)));
    EXPECT_TRUE(w.app.Find("Room/Door")->ActiveSelf());
    EXPECT_FALSE(w.app.Find("Room/Bar")->ActiveSelf());
    EXPECT_EQ(log.Count("QuestLocker.isComplete = true;"), 1);
    EXPECT_TRUE(lock->isBusy);
    const float y = WheelY(w, 0);
    lock->SendSignal(0);
    w.app.RunFor(0.5);
    EXPECT_EQ(WheelY(w, 0), y);
    // Holds whether or not wheel 0 made the winning turn: its accepted signals add up to its
    // needed count, and the one sent after opening adds none.
    EXPECT_EQ(log.Count("QuestLocker.SendSignal(0);"), needed[0]);
    // The lock keeps no count of its signals, so this stays 0 after all those turns.
    EXPECT_EQ(lock->GetInSignals(), 0);
}

// A keypad of the keys 1 to 6 and "*", with the code 123456 opening "Door".
hm::Json PhoneScene() {
    hm::Json buttons = hm::Json::array();
    hm::Json keys = hm::Json::array();
    for (const char* key : {"1", "2", "3", "4", "5", "6", "*"}) {
        const std::string name = std::string("Key") + (key[0] == '*' ? "Star" : key);
        keys.push_back({{"name", name}});
        buttons.push_back({{"key", key}, {"button", Ref("Phone/" + name)}});
    }
    // The keypad has no 9, so the first code cannot be typed. Standing before the real one, it
    // shows that the records are compared and not just taken in order.
    return hm::Json::array(
        {{{"name", "Phone"},
          {"components",
           {{{"type", "QuestPhone"},
             {"m_Buttons", buttons},
             {"m_Codes",
              {{{"code", "999999"}, {"activate", Ref("Room/Wrong")}},
               {{"code", "123456"},
                {"activate", Ref("Room/Door")},
                {"message", "door_locked"}}}}}}},
          {"children", keys}},
         {{"name", "Room"},
          {"children",
           {{{"name", "Door"}, {"active", false}}, {{"name", "Wrong"}, {"active", false}}}}}});
}

void Press(ObjectWorld& w, QuestPhone& phone, const std::string& key) {
    // The key is given by object name, such as "Key3" or "KeyStar", not by its character.
    phone.MoveButton(hm::Ref<hm::SceneObject>(w.app.Find("Phone/" + key)));
    // Waits until no key is moving, since a press made sooner would be ignored. The digit is in
    // the display by then.
    ASSERT_NE(w.FramesUntil([&] { return phone.moveLength == 0; }), -1);
}

TEST(QuestPhone, TheDisplaySlidesAndTheCodeFiresOnTheSixthKey) {
    ObjectWorld w(PhoneScene());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* phone = w.Get<QuestPhone>("Phone");
    const char* shown[] = {"000001", "000012", "000123", "001234", "012345", "123456"};
    hm::LogCapture log;
    for (int k = 0; k < 6; ++k) {
        // Checked before each key, so the last pass proves that five digits leave the door closed.
        EXPECT_FALSE(w.app.Find("Room/Door")->ActiveSelf()) << "before key " << k + 1;
        Press(w, *phone, "Key" + std::to_string(k + 1));
        EXPECT_EQ(w.Hint(), shown[k]);
    }
    EXPECT_TRUE(w.app.Find("Room/Door")->ActiveSelf());
    EXPECT_FALSE(w.app.Find("Room/Wrong")->ActiveSelf());
    EXPECT_EQ(w.Dialog(), "Locked.");
    EXPECT_EQ(log.Count("QuestPhone.Click() Key3 3"), 1);
    w.app.RunFor(0.7);  // the dialog holds the game until dismissed, after its guard
    GameManager::Instance->EventHideDialogText();
    Press(w, *phone, "KeyStar");
    // The star resets the display to six zeros in one press instead of being shifted in like a
    // digit.
    EXPECT_EQ(w.Hint(), "000000");
    EXPECT_EQ(phone->stack, "000000");
}

TEST(QuestPhone, ASecondKeyDuringAPressNeitherMovesNorRegisters) {
    ObjectWorld w(PhoneScene());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* phone = w.Get<QuestPhone>("Phone");
    hm::Transform& first = w.app.Find("Phone/Key1")->GetTransform();
    hm::Transform& second = w.app.Find("Phone/Key2")->GetTransform();
    const hm::Vec3 rest = second.LocalPosition();
    // Calls MoveButton directly, because Press would wait until the key had finished moving.
    phone->MoveButton(hm::Ref<hm::SceneObject>(&first.Object()));
    w.app.Frame();
    w.app.Frame();
    EXPECT_LT(first.LocalPosition().z, 0.0f) << "the first key sinks in along -forward";
    phone->MoveButton(hm::Ref<hm::SceneObject>(&second.Object()));
    ASSERT_NE(w.FramesUntil([&] { return phone->moveLength == 0; }), -1);
    // Gives a second press that had been queued time to show itself, and the first key time to
    // return.
    w.app.RunFor(0.5);
    EXPECT_EQ(second.LocalPosition(), rest);
    EXPECT_EQ(phone->stack, "000001");
    EXPECT_NEAR(first.LocalPosition().z, 0.0f, 0.001f) << "and springs back";
}

TEST(QuestPhone, AKeyInNoRecordMovesButRegistersNothing) {
    hm::Json scene = PhoneScene();
    scene.push_back({{"name", "Stray"}});
    ObjectWorld w(scene);
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* phone = w.Get<QuestPhone>("Phone");
    // Empties the hint, so that the check below proves the press wrote nothing.
    w.ClearHint();
    hm::LogCapture log;
    phone->MoveButton(hm::Ref<hm::SceneObject>(w.app.Find("Stray")));
    ASSERT_NE(w.FramesUntil([&] { return phone->moveLength == 0; }), -1);
    EXPECT_EQ(phone->stack, "000000");
    EXPECT_EQ(w.Hint(), "");
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("QuestPhone.Click()"), std::string::npos);
}

}  // namespace
}  // namespace game::test
