/*
 * Tests a swinging door and the locker that holds it, using scenes built from JSON and a fixed
 * frame time. Since a swing closes a constant share of the remaining angle per frame, the tests
 * compute how many frames it should take and compare that with the frames counted. Clicks go
 * through the lock, the key and the handle wait, while Open and Close ignore the key. Each test
 * loads the world, acts on the door, runs frames until it stops or changes, then checks angles,
 * collider, sounds, hints and flags.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RaycastHit.h"
#include "game/objects/Locker.h"
#include "game/objects/ObjectDoor.h"
#include "game/objects/WorldObjectScene.h"

namespace game::test {
namespace {

// 1/64 s is exact in binary, so the handle wait and the swing fractions add up without
// rounding and frame counts can be predicted exactly.
constexpr float kDt = 1.0f / 64;
// Half a float step at 360 degrees: a reading closer to 360 than this comes back as 0.
const float kAt360 = (360.0f - std::nextafter(360.0f, 0.0f)) / 2;

// Has to be passed to each world whose frames are counted or timed against kDt; the predictions do
// not hold for another frame time.
hm::test::TestAppOptions Options() {
    hm::test::TestAppOptions o;
    o.frameTime = kDt;
    return o;
}

// `doorFields` are copied over the component's JSON, so a test names just the fields it cares
// about. With a handle, the child's path is also stored in m_handle.
hm::Json DoorObject(const hm::Json& doorFields, bool withHandle = false,
                    hm::Json rotation = {0, 0, 0}) {
    hm::Json door{{"type", "ObjectDoor"}};
    for (const auto& [k, v] : doorFields.items()) door[k] = v;
    hm::Json o{{"name", "Door"},
               {"rotation", rotation},
               {"components", {{{"type", "BoxCollider"}, {"size", {1, 2, 0.1}}}, door}}};
    if (withHandle) {
        o["children"] = hm::Json::array({{{"name", "Handle"}, {"position", {0.4, 1, 0}}}});
        // Index 1 is the door, because the collider comes first in the list above. Changing that
        // order would put the reference on the collider.
        o["components"][1]["m_handle"] = Ref("Door/Handle");
    }
    return o;
}

// Frames an exponential approach needs: each frame leaves (1 - speed dt) of the angle,
// and the swing ends once less than `tolerance` degrees are left.
int PredictedFrames(float startAngle, float speed, float tolerance) {
    // Solves start * (1 - speed * dt)^n = tolerance for n and rounds up. For 90 degrees at speed 6
    // the factor is 1 - 6/64 = 0.90625, and reaching 0.05 takes 76.1, so 77 frames. At speed 3 it
    // is 157.
    return static_cast<int>(
        std::ceil(std::log(tolerance / startAngle) / std::log(1 - speed * kDt)));
}

// Names the cases of a table by their `name` member.
constexpr auto CaseName = [](const auto& param) { return std::string(param.param.name); };

// Euler angles read back in the range from 0 up to 360, so a door turned to -90 reports 270.
// Comparisons near 0 need DeltaAngle, as 359.99 and 0 are almost the same direction.
float DoorY(ObjectDoor& d) {
    return d.GetTransform().LocalEulerAngles().y;
}
bool ColliderOn(ObjectDoor& d) {
    return d.GetComponent<hm::Collider>()->Enabled();
}
float HandleZ(ObjectWorld& w) {
    return w.app.Find("Door/Handle")->GetTransform().LocalEulerAngles().z;
}

// The two tolerances and end angles belong to the first and second click. For a door placed open,
// the first swing is the closing one.
struct SwingCase {
    const char* name;
    float placedY;       // the door's rotation in the scene
    float openAngleY;    // m_openDoorAngle.y
    bool placedOpen;     // IsOpen in the scene
    float speed;         // m_Speed
    float swingDegrees;  // of each of the two swings
    // Degrees left when the swing ends: 0.05 by the arrival test, but a reading that
    // nears 0 from 360 only counts once it reads back as 0 itself.
    float firstTolerance, secondTolerance;
    float firstEndY, secondEndY;
};

void PrintTo(const SwingCase& c, std::ostream* os) {
    *os << c.name;
}

class DoorSwing : public ::testing::TestWithParam<SwingCase> {};

// Two clicks: the door swings to the far end and back, each swing in the time that its
// exponential approach predicts, with the collider off exactly while it swings.
TEST_P(DoorSwing, TakesThePredictedTimeWithItsColliderOff) {
    const SwingCase& c = GetParam();
    // m_openDoorAngle holds the far end of the first swing, and the placed rotation is the end
    // that the second swing returns to.
    ObjectWorld w(hm::Json::array({DoorObject({{"m_openDoorAngle", {0, c.openAngleY, 0}},
                                               {"IsOpen", c.placedOpen},
                                               {"m_Speed", c.speed}},
                                              false, {0, c.placedY, 0})}),
                  Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");

    const float tolerances[] = {c.firstTolerance, c.secondTolerance};
    const float ends[] = {c.firstEndY, c.secondEndY};
    for (int swing = 0; swing < 2; ++swing) {
        SCOPED_TRACE("swing " + std::to_string(swing + 1));
        const bool wasOpen = d.IsOpen;
        d.Click(hm::RaycastHit{});
        EXPECT_TRUE(d.IsMoving());
        EXPECT_FALSE(ColliderOn(d));
        // One frame is run by hand so that the ignored click lands in mid-swing; the 1 added to
        // the count below accounts for it.
        w.app.Frame();
        const float before = DoorY(d);
        d.Click(hm::RaycastHit{});  // ignored while it swings
        const int frames = 1 + w.FramesUntil([&] {
            // The end of the swing is tested first, because the collider is expected to be on
            // again by the time IsMoving turns false.
            if (!d.IsMoving()) return true;
            EXPECT_FALSE(ColliderOn(d));
            return false;
        });
        // If the second click had stopped the door, the angle would still be the one read before
        // it.
        EXPECT_NE(DoorY(d), before);
        const int predicted = PredictedFrames(c.swingDegrees, c.speed, tolerances[swing]);
        // One frame of slack covers rounding in the accumulated angle and the frame in which the
        // arrival is noticed.
        EXPECT_NEAR(frames, predicted, 1) << "predicted " << predicted;
        EXPECT_EQ(d.IsOpen, !wasOpen);
        EXPECT_TRUE(ColliderOn(d));
        EXPECT_NEAR(std::abs(hm::DeltaAngle(DoorY(d), ends[swing])), 0, 0.05f);
        EXPECT_FALSE(d.FirstRun);
    }
}

// In OpensToMinus90 the return swing climbs from 270 toward 360, so it ends only when the reading
// wraps to 0. With kAt360 as tolerance that takes 159 frames instead of 77. Quarter starts at 10
// and opens to 55, hence 45 degrees.
INSTANTIATE_TEST_SUITE_P(
    Doors, DoorSwing,
    ::testing::Values(SwingCase{"OpensTo90", 0, 90, false, 6, 90, 0.05f, 0.05f, 90, 0},
                      SwingCase{"OpensToMinus90", 0, -90, false, 6, 90, 0.05f, kAt360, 270, 0},
                      SwingCase{"SlowDoor", 0, 90, false, 3, 90, 0.05f, 0.05f, 90, 0},
                      SwingCase{"PlacedOpen", 90, 0, true, 6, 90, 0.05f, 0.05f, 0, 90},
                      SwingCase{"Quarter", 10, 55, false, 6, 45, 0.05f, 0.05f, 55, 10}),
    CaseName);

// A door placed open at 90 with m_openDoorAngle 0 has its ends swapped: the field then names the
// closed rotation. Loading must not move it, which the first angle check confirms.
TEST(ObjectDoor, PlacedOpenKeepsTheDesignersAngleAsTheClosedEnd) {
    ObjectWorld w(hm::Json::array({DoorObject({{"m_openDoorAngle", {0, 0, 0}}, {"IsOpen", true}},
                                              false, {0, 90, 0})}),
                  Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    EXPECT_NEAR(DoorY(d), 90, 1e-3);
    // Open swings toward the placed rotation, Close toward the designer's angle.
    d.Close();
    w.FramesUntil([&] { return !d.IsMoving(); });
    EXPECT_NEAR(std::abs(hm::DeltaAngle(DoorY(d), 0)), 0, 0.05f);
    EXPECT_FALSE(d.IsOpen);
    d.Open();
    w.FramesUntil([&] { return !d.IsMoving(); });
    EXPECT_NEAR(DoorY(d), 90, 0.05f);
    EXPECT_TRUE(d.IsOpen);
}

// `firstMovingFrame` counts frames after the click, so 1 means that the very next frame already
// turns the door.
struct HandleCase {
    const char* name;
    bool handle;
    bool closing;  // the swing under test closes an open door
    float wait;    // m_WaitHandle
    int firstMovingFrame;
};

void PrintTo(const HandleCase& c, std::ostream* os) {
    *os << c.name;
}

class DoorHandleWait : public ::testing::TestWithParam<HandleCase> {};

// An opening door waits for its handle (the first frame at which m_WaitHandle seconds
// have passed moves it); without a handle, or when closing, it moves at once.
TEST_P(DoorHandleWait, FirstMovesAfterTheWait) {
    const HandleCase& c = GetParam();
    ObjectWorld w(hm::Json::array({DoorObject(
                      {{"m_openDoorAngle", {0, 90, 0}}, {"m_WaitHandle", c.wait}}, c.handle)}),
                  Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    // A door cannot be tested closing until it is open, so a full opening swing, handle wait
    // included, is run first and kept out of the count.
    if (c.closing) {
        d.Click(hm::RaycastHit{});
        w.FramesUntil([&] { return !d.IsMoving(); });
        ASSERT_TRUE(d.IsOpen);
    }
    const float start = DoorY(d);
    d.Click(hm::RaycastHit{});
    const int moved = w.FramesUntil([&] { return DoorY(d) != start; }, 200);
    EXPECT_EQ(moved, c.firstMovingFrame);
}

// The wait is rounded up to whole frames: 0.3 * 64 = 19.2 gives frame 20, while 0.5 * 64 is
// exactly 32, and that frame already moves the door.
INSTANTIATE_TEST_SUITE_P(
    Doors, DoorHandleWait,
    ::testing::Values(HandleCase{"OpeningWithHandle", true, false, 0.3f, 20},
                      HandleCase{"OpeningWithHandleHalfSecond", true, false, 0.5f, 32},
                      HandleCase{"OpeningWithoutHandle", false, false, 0.3f, 1},
                      HandleCase{"ClosingWithHandle", true, true, 0.3f, 1}),
    CaseName);

// The handle's angle is tied to the door's state, not to the swing alone: it stays at 30 degrees
// after opening and comes back up with the closing swing.
TEST(ObjectDoor, HandleTurnsDownWhileOpeningAndBackWhileClosing) {
    ObjectWorld w(hm::Json::array({DoorObject({{"m_openDoorAngle", {0, 90, 0}}}, true)}),
                  Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    d.Click(hm::RaycastHit{});
    w.FramesUntil([&] { return !d.IsMoving(); });
    EXPECT_NEAR(HandleZ(w), 30, 1e-3);  // it stays pressed while the door stands open
    d.Click(hm::RaycastHit{});
    w.FramesUntil([&] { return !d.IsMoving(); });
    EXPECT_NEAR(std::abs(hm::DeltaAngle(HandleZ(w), 0)), 0, 1e-3);
}

// Each event gets its own clip, so comparing Playing() with one of them tells which event sounded
// last. The key is kept here so that a test can also put it in the inventory.
struct Locked {
    std::shared_ptr<hm::AudioClip> lockSound = Clip("lock");
    std::shared_ptr<hm::AudioClip> unlockSound = Clip("unlock");
    std::shared_ptr<hm::AudioClip> openSound = Clip("open");
    std::shared_ptr<hm::AudioClip> hitSound = Clip("hit");
    std::shared_ptr<ItemData> key;

    // Locks the door of `w` with a new key item and gives it its sounds.
    void Apply(ObjectWorld& w, ObjectDoor& d) {
        key = w.Item("k1");
        d.m_Key = key;
        d.m_audioLockDoor = lockSound;
        d.m_audioUnLockDoor = unlockSound;
        d.m_audioOpenDoor = openSound;
        d.m_audioHit = hitSound;
    }
};

TEST(ObjectDoor, LockedWithoutTheKeyRattlesAt150DegreesPerSecond) {
    ObjectWorld w(hm::Json::array({DoorObject(
                      {{"m_openDoorAngle", {0, 90, 0}}, {"m_LockedText", "door_locked"}}, true)}),
                  Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    Locked locked;
    locked.Apply(w, d);

    d.Click(hm::RaycastHit{});
    EXPECT_EQ(w.Playing(), locked.lockSound);
    EXPECT_EQ(w.Hint(), "Locked.");
    // Down to 30 degrees and back, never faster than 150 degrees per second.
    const float step = 150 * kDt;
    std::vector<float> z;
    // Records the handle until it is back at exactly 0 and the door reports no movement. The cap
    // of 60 frames keeps a handle that never returns from looping forever.
    while (z.size() < 60) {
        w.app.Frame();
        z.push_back(HandleZ(w));
        if (!d.IsMoving() && z.size() > 2 && z.back() == 0) break;
    }
    // 30 / 2.34375 = 12.8, so twelve full steps reach 28.125 and the thirteenth is cut short at
    // 30. That is index 12; index 13 still reads 30 as the direction turns.
    for (int frame = 0; frame < 13; ++frame) {
        EXPECT_NEAR(z[frame], std::min(step * (frame + 1), 30.0f), 1e-3) << frame;
    }
    // The frame that first reads 30 (after 30 / 150 s = 0.2 s) turns the rattle round;
    // the handle then comes back at the same speed.
    EXPECT_NEAR(z[13], 30, 1e-3);
    for (int frame = 14; frame < 27; ++frame) {
        EXPECT_NEAR(z[frame], std::max(30 - step * (frame - 13), 0.0f), 1e-3) << frame;
    }
    w.app.Frame();
    w.app.Frame();
    EXPECT_NEAR(std::abs(hm::DeltaAngle(HandleZ(w), 0)), 0, 1e-3);  // and stays there
    EXPECT_EQ(DoorY(d), 0);
    EXPECT_FALSE(d.IsOpen);
    EXPECT_FALSE(d.IsMoving());
    EXPECT_EQ(d.GetKeyName(), "k1");
}

// Unlocking and opening are separate steps: the click uses up the key and shows the hint, and the
// door starts to move a second later. Because that swing is not started by the click itself,
// FirstRun stays true, and the flag object and hit sound wait for a later click.
TEST(ObjectDoor, KeyUnlocksAndOpensOneSecondLaterWithoutFirstRunEffects) {
    hm::Json flag{{"name", "Props"}, {"children", {{{"name", "Flag"}, {"active", false}}}}};
    ObjectWorld w(hm::Json::array({DoorObject({{"m_openDoorAngle", {0, 90, 0}},
                                               {"m_UnLockedText", "door_unlocked"},
                                               {"m_ActivateObject", Ref("Props/Flag")}}),
                                   flag}),
                  Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    Locked locked;
    locked.Apply(w, d);
    // Replaces the key from Apply with a stack of two, so the count can show that unlocking takes
    // one item and not the whole stack. The door must be given this new key as well.
    locked.key = std::make_shared<ItemData>("k1", 2);
    d.m_Key = locked.key;
    InventorySystem::AddItem(locked.key);
    ASSERT_EQ(InventorySystem::CountItem(locked.key), 2);

    d.Click(hm::RaycastHit{});
    EXPECT_EQ(InventorySystem::CountItem(locked.key), 1);
    EXPECT_EQ(d.GetKeyName(), "");
    EXPECT_EQ(w.Playing(), locked.unlockSound);
    EXPECT_EQ(w.Hint(), "The lock gives way.");
    EXPECT_FALSE(d.IsMoving());

    const float clicked = w.ScaledTime();
    bool hitPlayed = false;
    const int frames = w.FramesUntil([&] {
        // The sound is sampled each frame, as a later clip could replace it before a check made at
        // the end.
        hitPlayed = hitPlayed || w.Playing() == locked.hitSound;
        return d.IsMoving();
    });
    EXPECT_NEAR(w.ScaledTime() - clicked, 1.0f, kDt);
    // One second is 64 frames of 1/64 s. The bound rules out a door that starts early.
    EXPECT_GT(frames, 60);
    EXPECT_EQ(w.Playing(), locked.openSound);
    w.FramesUntil([&] {
        hitPlayed = hitPlayed || w.Playing() == locked.hitSound;
        return !d.IsMoving();
    });
    // The hit sound follows its trigger by 0.2 seconds, so half a second more is enough to catch
    // one that was started late.
    w.app.RunFor(0.5);
    hitPlayed = hitPlayed || w.Playing() == locked.hitSound;
    EXPECT_TRUE(d.IsOpen);
    EXPECT_FALSE(hitPlayed);
    EXPECT_FALSE(w.app.Find("Props/Flag")->ActiveSelf());
    EXPECT_TRUE(d.FirstRun);

    // The first click-started swing fires them.
    d.Click(hm::RaycastHit{});
    // The flag object is switched on inside Click, with no frame run, while the hit sound comes
    // 0.2 seconds after it.
    EXPECT_TRUE(w.app.Find("Props/Flag")->ActiveSelf());
    EXPECT_FALSE(d.FirstRun);
    const float closed = w.ScaledTime();
    w.FramesUntil([&] { return w.Playing() == locked.hitSound; }, 60);
    EXPECT_NEAR(w.ScaledTime() - closed, 0.2f, kDt);
}

struct TextCase {
    const char* name;
    bool carryKey;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class DoorWithoutTexts : public ::testing::TestWithParam<TextCase> {};

// Neither text field is set on this door. The hint is cleared just before the click, so an empty
// hint afterwards means that the click wrote none, while the sound still tells a locked door from
// one that was just unlocked.
TEST_P(DoorWithoutTexts, ShowsNoHintButPlaysItsSound) {
    ObjectWorld w(hm::Json::array({DoorObject({{"m_openDoorAngle", {0, 90, 0}}})}), Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    Locked locked;
    locked.Apply(w, d);
    if (GetParam().carryKey) InventorySystem::AddItem(locked.key);
    w.ClearHint();
    d.Click(hm::RaycastHit{});
    EXPECT_EQ(w.Hint(), "");
    EXPECT_EQ(w.Playing(), GetParam().carryKey ? locked.unlockSound : locked.lockSound);
}

INSTANTIATE_TEST_SUITE_P(Doors, DoorWithoutTexts,
                         ::testing::Values(TextCase{"Locked", false}, TextCase{"Unlocked", true}),
                         CaseName);

// The checks right after Lock run no frame, so the door, handle, collider and flags must all be
// reset inside the call. The later half second shows that the interrupted swing does not pick up
// again.
TEST(ObjectDoor, LockDuringASwingSnapsItShut) {
    ObjectWorld w(hm::Json::array({DoorObject({{"m_openDoorAngle", {0, 90, 0}}}, true)}),
                  Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    Locked locked;
    locked.Apply(w, d);
    // Takes the key off but keeps the sounds from Apply, so the click opens the door instead of
    // rattling it.
    d.m_Key = nullptr;
    d.Click(hm::RaycastHit{});
    w.app.RunFor(0.5);
    ASSERT_TRUE(d.IsMoving());
    ASSERT_GT(DoorY(d), 10);
    ASSERT_GT(HandleZ(w), 10);

    d.Lock(locked.key);
    EXPECT_EQ(DoorY(d), 0);
    EXPECT_NEAR(std::abs(hm::DeltaAngle(HandleZ(w), 0)), 0, 1e-3);
    EXPECT_FALSE(d.IsMoving());
    EXPECT_FALSE(d.IsOpen);
    EXPECT_TRUE(ColliderOn(d));
    EXPECT_EQ(d.GetKeyName(), "k1");
    EXPECT_EQ(w.Playing(), locked.lockSound);
    w.app.RunFor(0.5);
    EXPECT_EQ(DoorY(d), 0);  // it stays shut
}

// The key is set and not in the inventory, yet both calls move the door. GetKeyName still returns
// "k1" at the end, so they bypass the lock without removing it.
TEST(ObjectDoor, OpenAndCloseIgnoreTheKey) {
    ObjectWorld w(hm::Json::array({DoorObject({{"m_openDoorAngle", {0, 90, 0}}})}), Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    Locked locked;
    locked.Apply(w, d);
    d.Open();
    w.FramesUntil([&] { return !d.IsMoving(); });
    EXPECT_TRUE(d.IsOpen);
    // Close takes over from a swing under way.
    d.Open();
    w.app.RunFor(0.25);
    d.Close();
    w.FramesUntil([&] { return !d.IsMoving(); });
    EXPECT_FALSE(d.IsOpen);
    EXPECT_NEAR(std::abs(hm::DeltaAngle(DoorY(d), 0)), 0, 0.05f);
    EXPECT_EQ(d.GetKeyName(), "k1");
}

// `active` decides whether the bar holds the door from the start or waits for the test to switch
// it on; `runOpen` whether letting go also opens the door.
hm::Json LockerObject(bool active, bool runOpen) {
    hm::Json bar{
        {"name", "Bar"},
        {"active", active},
        {"components", {{{"type", "Locker"}, {"m_Door", Ref("Door")}, {"m_RunOpen", runOpen}}}}};
    return {{"name", "Props"}, {"children", {bar}}};
}

// Holding means disabling the door component. A click in that state is still logged but starts no
// swing. Deactivating the bar enables the door again at once, without a frame in between.
TEST(Locker, HoldsTheDoorFromATenthOfASecondAfterItIsEnabled) {
    ObjectWorld w(hm::Json::array(
                      {DoorObject({{"m_openDoorAngle", {0, 90, 0}}}), LockerObject(false, false)}),
                  Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    w.app.Find("Props/Bar")->SetActive(true);
    const float enabled = w.ScaledTime();
    w.FramesUntil([&] { return !d.Enabled(); }, 64);
    EXPECT_NEAR(w.ScaledTime() - enabled, 0.1f, kDt);

    hm::LogCapture log;
    d.Click(hm::RaycastHit{});
    EXPECT_EQ(log.Count("ObjectDoor.Click();"), 1);
    EXPECT_FALSE(d.IsMoving());

    w.app.Find("Props/Bar")->SetActive(false);
    EXPECT_TRUE(d.Enabled());
    EXPECT_FALSE(d.IsMoving());  // without m_RunOpen it only lets go
    d.Click(hm::RaycastHit{});
    EXPECT_TRUE(d.IsMoving());
}

// The bar is active from loading, so 0.2 seconds is past the tenth of a second it needs to take
// hold. Letting go must then both enable the door and start the opening swing in the same call.
TEST(Locker, WithRunOpenOpensTheDoorWhenItLetsGo) {
    ObjectWorld w(
        hm::Json::array({DoorObject({{"m_openDoorAngle", {0, 90, 0}}}), LockerObject(true, true)}),
        Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    w.app.RunFor(0.2);
    ASSERT_FALSE(d.Enabled());
    w.app.Find("Props/Bar")->SetActive(false);
    EXPECT_TRUE(d.Enabled());
    EXPECT_TRUE(d.IsMoving());
    w.FramesUntil([&] { return !d.IsMoving(); });
    EXPECT_TRUE(d.IsOpen);
}

// The door is already swinging when the bar takes hold. Disabled, it keeps its angle and still
// reports IsMoving, and once released it finishes the same swing without another click.
TEST(Locker, FreezesASwingUntilItLetsGo) {
    ObjectWorld w(hm::Json::array(
                      {DoorObject({{"m_openDoorAngle", {0, 90, 0}}}), LockerObject(false, false)}),
                  Options());
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    d.Click(hm::RaycastHit{});
    w.app.Find("Props/Bar")->SetActive(true);
    w.app.RunFor(0.2);
    // Read after 0.2 seconds, when the hold is in force; until then the door was still turning.
    const float frozen = DoorY(d);
    w.app.RunFor(0.5);
    EXPECT_EQ(DoorY(d), frozen);
    EXPECT_TRUE(d.IsMoving());
    w.app.Find("Props/Bar")->SetActive(false);
    w.FramesUntil([&] { return !d.IsMoving(); });
    EXPECT_TRUE(d.IsOpen);
}

}  // namespace
}  // namespace game::test
