/*
 * Exercises the enter, stay and exit events that overlapping colliders report. Each test builds a
 * PhysicsScene, puts a TriggerLog on the object of one or both colliders, steps the world and
 * compares the recorded strings with the expected ones. Steps bring enters and stays, while an
 * exit can also come straight from switching a collider off or destroying it, so several tests
 * look at the log before stepping again. The strings are a verb, a space and the other object's
 * name, so object names within a scene have to differ.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsScene.h"

namespace hm {
namespace {

using test::kStep;
using test::PhysicsScene;

using Events = std::vector<std::string>;

// Whole strings are compared, so "Enter Crate" does not count an "Enter Crate0".
int Count(const Events& events, const std::string& e) {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
}

// Records trigger events by the other collider's object name, in order, into a list that
// may outlive it.
class TriggerLog : public Component {
public:
    Events own;
    // Where the events go. A test that destroys the component points this at a list of its own,
    // which must live as long as events can still arrive.
    Events* sink = &own;
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        sink->push_back("Enter " + other.Owner().Name());
        // Runs after the event is recorded, so the enter is in the list even if the callback
        // switches off or destroys one of the two objects.
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override {
        sink->push_back("Stay " + other.Owner().Name());
    }
    void OnTriggerExit(Collider& other) override {
        sink->push_back("Exit " + other.Owner().Name());
    }
    const Events& events() const { return *sink; }
    int Count(const std::string& e) const { return hm::Count(*sink, e); }
    // Enter, then only stays, then exit: the events of one crossing of `other`.
    bool OneCrossing(const std::string& other) const {
        // The events that end in the wanted name, in order. An event must be longer than the name,
        // or the start offset of the compare would wrap below zero.
        std::vector<std::string> mine;
        for (const auto& e : *sink) {
            if (e.size() > other.size() &&
                e.compare(e.size() - other.size(), other.size(), other) == 0)
                mine.push_back(e);
        }
        // An enter and an exit need at least two events; testing the size first also keeps front()
        // and back() off an empty list.
        if (mine.size() < 2 || mine.front() != "Enter " + other || mine.back() != "Exit " + other)
            return false;
        // Skips the first and last entries, already checked above. With just an enter and an exit
        // the loop has nothing to do, so a crossing without stays passes too.
        for (size_t i = 1; i + 1 < mine.size(); ++i) {
            if (mine[i] != "Stay " + other) return false;
        }
        return true;
    }
};

// Adds the log to the object that owns the component, so a collider and a character controller can
// be passed alike.
TriggerLog* Log(Component& c) {
    return c.Owner().AddComponent<TriggerLog>();
}

TEST(Trigger, ControllerCrossingAVolumeGivesOneEnterStaysAndOneExitToBothSides) {
    PhysicsScene s;
    s.Floor();
    BoxCollider* volume = s.Trigger("Volume", Vec3(5, 1, 0), Vec3(2, 2, 2));
    TriggerLog* volumeLog = Log(*volume);
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    TriggerLog* playerLog = Log(*cc);
    s.Settle(*cc);
    int stepsOverlapping = 0;
    for (int i = 0; i < 200; ++i) {
        cc->Move(Vec3(3, -1, 0) * kStep);
        // The capsule (radius 0.5) overlaps the box x in [4, 6] while its axis is within 0.5.
        const float x = cc->GetTransform().Position().x;
        // Counted after the move and before the step, because the step reports on the position the
        // move has just reached.
        if (x > 3.5f && x < 6.5f) ++stepsOverlapping;
        s.Step();
    }
    EXPECT_TRUE(volumeLog->OneCrossing("Player")) << ::testing::PrintToString(volumeLog->events());
    EXPECT_TRUE(playerLog->OneCrossing("Volume"));
    // One event per step while overlapping, and the exit at the first step outside.
    EXPECT_NEAR(static_cast<int>(volumeLog->events().size()), stepsOverlapping + 1, 1);
    EXPECT_EQ(volumeLog->events().size(), playerLog->events().size());
}

// Three neighbours overlap the volume, but two of them have neither a body nor a controller.
// Comparing the whole list proves both halves: the kinematic body gives one event per step, and
// the static box and static trigger give none.
TEST(Trigger, OnlyPairsWithABodyOrAControllerReport) {
    PhysicsScene s;
    BoxCollider* volume = s.Trigger("Volume", Vec3(0, 0, 0), Vec3(4, 4, 4));
    TriggerLog* log = Log(*volume);
    s.Box("Static", Vec3(0, 0, 0), Vec3(1, 1, 1));
    BoxCollider* kinematic = s.Box("Kinematic", Vec3(1, 0, 0), Vec3(1, 1, 1));
    s.Body(*kinematic)->isKinematic = true;
    s.Trigger("StaticTrigger", Vec3(-1, 0, 0), Vec3(1, 1, 1));
    s.Step(3);
    EXPECT_EQ(log->events(),
              (std::vector<std::string>{"Enter Kinematic", "Stay Kinematic", "Stay Kinematic"}));
}

TEST(Trigger, DynamicBodyFallingThroughAVolumeEntersAndExitsOnce) {
    PhysicsScene s;
    // The volume spans y from -0.5 to 0.5. The floor lies far below it, so the ball, starting
    // clear above at 3, can leave through the underside.
    s.Floor(-20);
    BoxCollider* volume = s.Trigger("Volume", Vec3(0, 0, 0), Vec3(4, 1, 4));
    TriggerLog* log = Log(*volume);
    SphereCollider* ball = s.world.CreateObject("Ball")->AddComponent<SphereCollider>();
    ball->GetTransform().SetPosition(Vec3(0, 3, 0));
    s.Body(*ball);
    TriggerLog* ballLog = Log(*ball);
    s.Step(150);
    EXPECT_TRUE(log->OneCrossing("Ball")) << ::testing::PrintToString(log->events());
    EXPECT_TRUE(ballLog->OneCrossing("Volume"));
}

TEST(Trigger, VolumeSwitchedOffWhileTheControllerIsInsideEndsTheOverlapOnce) {
    PhysicsScene s;
    s.Floor();
    BoxCollider* volume = s.Trigger("Volume", Vec3(0, 1, 0), Vec3(4, 2, 4));
    TriggerLog* volumeLog = Log(*volume);
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    TriggerLog* playerLog = Log(*cc);
    s.Settle(*cc);
    s.Step(3);
    ASSERT_EQ(playerLog->Count("Enter Volume"), 1);
    // No step follows before the next two checks, so the exit must be reported from inside this
    // call.
    volume->Owner().SetActive(false);
    EXPECT_EQ(playerLog->Count("Exit Volume"), 1) << "reported at once";
    EXPECT_EQ(volumeLog->Count("Exit Player"), 0) << "the switched-off side hears nothing";
    s.Step(5);
    EXPECT_EQ(playerLog->Count("Exit Volume"), 1);
    EXPECT_EQ(playerLog->Count("Enter Volume"), 1);
    const size_t before = playerLog->events().size();
    s.Step(2);
    EXPECT_EQ(playerLog->events().size(), before) << "nothing while the volume is off";

    volume->Owner().SetActive(true);
    s.Step(2);
    EXPECT_EQ(playerLog->Count("Enter Volume"), 2) << "back on: a new crossing";
    // Leaving ends the second crossing.
    cc->GetTransform().SetPosition(Vec3(10, 0.08f, 0));
    // The volume reaches from -2 to 2 in x, so a controller at 10 is well outside.
    s.Step(2);
    EXPECT_EQ(playerLog->Count("Exit Volume"), 2);
    // The component itself switched off (not its object) also ends it.
    cc->GetTransform().SetPosition(Vec3(0, 0.08f, 0));
    s.Step(2);
    ASSERT_EQ(playerLog->Count("Enter Volume"), 3);
    volume->SetEnabled(false);
    EXPECT_EQ(playerLog->Count("Exit Volume"), 3);
    // Switching the whole object off left this count at 0, walking out made it 1, and disabling
    // the component alone makes it 2.
    EXPECT_EQ(volumeLog->Count("Exit Player"), 2) << "a disabled collider's object still hears";
}

// Stays between two sleeping colliders are skipped only where nobody hears them: a volume
// that listens hears every step of a crate asleep inside it.
TEST(Trigger, ACrateAsleepInsideAListeningVolumeHearsAStayEveryStep) {
    PhysicsScene s;
    s.Floor();
    BoxCollider* volume = s.Trigger("Volume", Vec3(0, 1, 0), Vec3(4, 4, 4));
    TriggerLog* log = Log(*volume);
    BoxCollider* crate = s.Box("Crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    Rigidbody* body = s.Body(*crate);
    s.Step(200);
    ASSERT_TRUE(body->IsSleeping());
    // Taken once the crate sleeps, so the ten further steps must add exactly ten stays.
    const int before = log->Count("Stay Crate");
    s.Step(10);
    EXPECT_EQ(log->Count("Stay Crate"), before + 10);
    // Had the crate woken during those steps, the count would say nothing about sleeping pairs.
    EXPECT_TRUE(body->IsSleeping());
}

// A field set at run time counts at the next step: the platform turned into a volume lets
// the crate on it through and reports the next one that falls in.
TEST(Trigger, APlatformMadeATriggerLetsTheCrateThroughAndHearsIt) {
    PhysicsScene s;
    s.Floor(-5);
    // Its top face is at y = 0, so a crate of height 1 rests with its centre at 0.5.
    BoxCollider* platform = s.Box("Platform", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
    TriggerLog* log = Log(*platform);
    BoxCollider* crate = s.Box("Crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    s.Body(*crate);
    s.Step(50);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f) << "rests on the platform";
    platform->isTrigger = true;
    s.Step(50);
    EXPECT_LT(crate->GetTransform().Position().y, -1.0f) << "fell through";
    s.Body(*s.Box("Late", Vec3(0, 2, 0), Vec3(1, 1, 1)));
    s.Step(30);
    // Counts the late crate by name, so events of the first crate do not matter here.
    EXPECT_EQ(log->Count("Enter Late"), 1);
}

TEST(Trigger, ColliderDestroyedInsideAVolumeExits) {
    PhysicsScene s;
    BoxCollider* volume = s.Trigger("Volume", Vec3(0, 0, 0), Vec3(4, 4, 4));
    TriggerLog* log = Log(*volume);
    BoxCollider* crate = s.Box("Crate", Vec3(0, 0, 0), Vec3(1, 1, 1));
    // Without gravity the crate stays inside, which leaves its destruction as the cause of the
    // exit.
    s.Body(*crate)->useGravity = false;
    s.Step(2);
    s.world.Destroy(&crate->Owner());
    // The exit arrives during Destroy, while the crate's name can still be read for the log. The
    // three steps that follow must not add a second one.
    EXPECT_EQ(log->Count("Exit Crate"), 1);
    s.Step(3);
    EXPECT_EQ(log->events(), (std::vector<std::string>{"Enter Crate", "Stay Crate", "Exit Crate"}));
}

TEST(Trigger, CallbacksThatSwitchObjectsOffDoNotBreakTheDispatch) {
    PhysicsScene s;
    BoxCollider* volume = s.Trigger("Volume", Vec3(0, 0, 0), Vec3(6, 6, 6));
    TriggerLog* volumeLog = Log(*volume);
    Events journals[3];
    std::vector<BoxCollider*> crates;
    for (int i = 0; i < 3; ++i) {
        BoxCollider* crate =
            s.Box("Crate" + std::to_string(i), Vec3(static_cast<float>(i) - 1, 0, 0), Vec3(0.5f));
        s.Body(*crate)->useGravity = false;
        // The last crate's log is destroyed along with it, so each crate writes to a journal that
        // can still be read afterwards.
        Log(*crate)->sink = &journals[i];
        crates.push_back(crate);
    }
    const Ref<SceneObject> doomed(&crates[2]->Owner());
    // The first enter switches off the volume and destroys the last crate.
    volumeLog->onEnter = [&](Collider&) {
        // Both changes happen while the enters of this step are being handed out, with other pairs
        // of the same volume possibly still waiting.
        s.world.Destroy(doomed.Get());
        volume->Owner().SetActive(false);
    };
    s.Step(3);
    // The volume heard one enter; every crate that heard an enter heard its exit.
    EXPECT_EQ(volumeLog->Count("Enter Crate0") + volumeLog->Count("Enter Crate1") +
                  volumeLog->Count("Enter Crate2"),
              1);
    // Which crate is reported first is left open. A journal may hold one enter with one exit or
    // neither, but not an enter that was never ended.
    for (const Events& j : journals) {
        EXPECT_EQ(Count(j, "Enter Volume"), Count(j, "Exit Volume")) << ::testing::PrintToString(j);
        EXPECT_LE(Count(j, "Enter Volume"), 1);
    }
    EXPECT_FALSE(doomed);
    s.Step(3);  // and the world goes on
    const int entersBefore =
        Count(journals[0], "Enter Volume") + Count(journals[1], "Enter Volume");
    // With the callback still in place, the first new enter would switch the volume off again
    // before the second crate was reported.
    volumeLog->onEnter = nullptr;
    volume->Owner().SetActive(true);
    s.Step(1);
    EXPECT_EQ(Count(journals[0], "Enter Volume") + Count(journals[1], "Enter Volume"),
              entersBefore + 2)
        << "the two remaining crates enter again";
}

TEST(Trigger, FastControllerPassingAThinVolumeBetweenStepsStillCrossesIt) {
    PhysicsScene s;
    s.Floor();
    // The slab covers x from 2.95 to 3.05, while the move goes from 0 to 6. Both end positions are
    // outside, so a check of those alone would miss the crossing.
    BoxCollider* volume = s.Trigger("Volume", Vec3(3, 1, 0), Vec3(0.1f, 2, 4));
    TriggerLog* log = Log(*volume);
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    s.Settle(*cc);
    cc->Move(Vec3(6, 0, 0));  // straight through in one move
    s.Step(3);
    EXPECT_EQ(log->events(), (std::vector<std::string>{"Enter Player", "Exit Player"}));
}

TEST(Trigger, TheLayerMatrixKeepsPairsApart) {
    PhysicsSettings settings;
    // Layers 3 and 12 are set apart before the scene is built from these settings; the volume then
    // goes on one and the crate on the other.
    settings.SetCollides(3, 12, false);
    PhysicsScene s(settings);
    BoxCollider* volume = s.Trigger("Volume", Vec3(0, 0, 0), Vec3(4, 4, 4));
    volume->Owner().SetLayer(3);
    TriggerLog* log = Log(*volume);
    BoxCollider* crate = s.Box("Crate", Vec3(0, 0, 0), Vec3(1));
    s.Body(*crate)->useGravity = false;
    crate->Owner().SetLayer(12);
    s.Step(2);
    EXPECT_TRUE(log->events().empty());
    crate->Owner().SetLayer(0);  // a layer change counts at the next step
    s.Step(2);
    EXPECT_EQ(log->Count("Enter Crate"), 1);
}

}  // namespace
}  // namespace hm
