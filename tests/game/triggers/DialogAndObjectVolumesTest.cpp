/*
 * Runs three kinds of trigger volume in a small simulated scene: one that shows dialog lines in
 * turn, one that needs an object to stay inside for a time, and one that needs a set of movables
 * to enter. Scenes are built from JSON. A test then calls a trigger's handlers itself or moves
 * objects and lets the physics report the contact. Outcomes are read back from active flags,
 * component fields and the world's log. GlobalManager::TimeStartScene is static and outlives a
 * world, so it is set back to 0 before a load and after a test. The helpers reach through the
 * world pointer, so Load has to come first.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"
#include "game/objects/ObjectMovable.h"
#include "game/objects/WorldObjectScene.h"
#include "game/player/PlayerController.h"
#include "game/triggers/TriggerDialog.h"
#include "game/triggers/TriggerObjectPush.h"
#include "game/triggers/TriggerObjectWait.h"

namespace game {
namespace {

using test::ObjectWorld;
using test::Ref;

// Holds one world at a time. Pointers and references taken from it are good only until the next
// Load.
struct StoryVolumes : ::testing::Test {
    std::unique_ptr<ObjectWorld> world;
    // The entries of `extra` go in after the common objects. When Load returns, the scene has
    // already run for one second, which tests must add to their own times.
    void Load(hm::Json extra) {
        // Dropping the old world first matters for tests that load repeatedly: the assignment
        // below would otherwise build the new world while the old one was still alive.
        world.reset();
        GlobalManager::TimeStartScene = 0;
        hm::Json objects = hm::Json::array({
            ObjectWorld::Player(),
            {{"name", "Floor"},
             {"position", {0, -0.5, -10}},
             {"components", {{{"type", "BoxCollider"}, {"size", {4, 1, 4}}}}}},
            {{"name", "Lamp"}, {"active", false}},
            {{"name", "Writer"}, {"components", {{{"type", "DebugLog"}}}}},
        });
        for (auto& o : extra) objects.push_back(o);
        world = std::make_unique<ObjectWorld>(objects);
        // An exception ends the test, whereas a gtest ASSERT would only leave this helper and let
        // the caller go on with a broken world.
        if (!world->app.Ok()) throw std::runtime_error(world->app.ErrorText());
        world->UsePlayer();
        world->app.RunFor(1);  // past the scene-start guard
    }
    ~StoryVolumes() override { GlobalManager::TimeStartScene = 0; }

    // Walks the whole scene, so objects that are switched off are found too. The first match wins
    // when names repeat, and a name that is absent throws with that name in the text.
    hm::SceneObject& Object(const char* name) {
        hm::SceneObject* found = nullptr;
        world->World().ForEachObject([&](hm::SceneObject& o) {
            if (o.Name() == name && !found) found = &o;
        });
        if (!found) throw std::runtime_error(std::string("no object ") + name);
        return *found;
    }
    bool Active(const char* name) { return Object(name).ActiveSelf(); }
    // The named object must carry a collider, as the result is dereferenced at once.
    hm::Collider& Collider(const char* name) { return *Object(name).GetComponent<hm::Collider>(); }
    // Counts over the whole log of the current world, so a second showing of the same line gives
    // 2, not 1.
    int Shown(const std::string& key) {
        return world->app.Log().Count("GameManager.ShowDialogText(" + key + ");");
    }
    // Matches the call by its prefix whatever the key is, which also catches lines a test did not
    // expect, such as one shown for an empty entry.
    int DialogLines() {
        int n = 0;
        for (const auto& line : world->app.Log().Lines()) {
            n += line.starts_with("GameManager.ShowDialogText(") ? 1 : 0;
        }
        return n;
    }
    // The player's tap on the dialog line, once its guard time has passed.
    void Dismiss() {
        // The extra 0.1 s puts the tap clearly past the guard instead of on its edge.
        world->app.RunFor(GameManager::kDialogGuardSeconds + 0.1);
        GameManager::Instance->EventHideDialogText();
    }
};

// Three real lines with one and then two empty entries between them. Tests change the collider as
// components[0] and the trigger as components[1], so that order has to stay.
hm::Json Dialog(bool selfDisable) {
    return {{"name", "Talk"},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}},
              {{"type", "TriggerDialog"},
               {"m_Text", {"start_text1", "", "start_text2", "", "", "start_text3"}},
               {"m_SelfDisable", selfDisable}}}}};
}

TEST_F(StoryVolumes, ADialogShowsEachLineOnlyAfterTheOneBeforeWasDismissed) {
    Load(hm::Json::array({Dialog(true)}));
    auto* talk = Object("Talk").GetComponent<TriggerDialog>();
    talk->OnTriggerEnter(Collider("Player"));
    EXPECT_EQ(Shown("start_text1"), 1) << "the first line at once";
    EXPECT_FALSE(world->Dialog().empty());
    world->app.RunFor(3);
    // Were this entry to restart the dialog, the first line would be logged a second time.
    talk->OnTriggerEnter(Collider("Player"));  // walking in again while it runs
    EXPECT_EQ(Shown("start_text1"), 1);
    EXPECT_EQ(Shown("start_text2"), 0) << "the game waits for the first line";

    const char* next[] = {"start_text2", "start_text3"};
    for (const char* key : next) {
        SCOPED_TRACE(key);
        Dismiss();
        // Dismissing only clears the way: the volume shows its next line when a later frame runs.
        EXPECT_EQ(Shown(key), 0) << "nothing before the game has run again";
        // The empty entries between cost a line gap each, not a pause.
        world->app.RunFor(0.1);
        EXPECT_EQ(Shown(key), 1);
        EXPECT_EQ(world->World().GetTime().TimeScale(), 0);
    }
    // The last line is still up here, so the volume must not have retired yet.
    EXPECT_TRUE(Active("Talk"));
    Dismiss();
    world->app.RunFor(0.1);
    EXPECT_FALSE(Active("Talk")) << "gone after the last line";
    // Three of the six entries have text, so a count of 3 shows that the empty ones never reached
    // the dialog.
    EXPECT_EQ(DialogLines(), 3);
}

TEST_F(StoryVolumes, ADialogThatStaysRunsAgainOnlyAfterBeingReenabled) {
    Load(hm::Json::array({Dialog(false)}));
    auto* talk = Object("Talk").GetComponent<TriggerDialog>();
    // The clock is set by hand to a value the guard still refuses. Both refused entries must leave
    // the volume idle, or the valid one below could not start it.
    GlobalManager::TimeStartScene = 0.3f;
    talk->OnTriggerEnter(Collider("Player"));
    EXPECT_EQ(Shown("start_text1"), 0) << "the scene-start guard";
    GlobalManager::TimeStartScene = 1;
    talk->OnTriggerEnter(Collider("Floor"));
    EXPECT_EQ(Shown("start_text1"), 0) << "not the player";
    talk->OnTriggerEnter(Collider("Player"));
    // One dismissal for each of the three lines; the third ends the run.
    for (int i = 0; i < 3; ++i) {
        Dismiss();
        world->app.RunFor(0.1);
    }
    ASSERT_EQ(DialogLines(), 3);
    EXPECT_TRUE(Active("Talk"));
    talk->OnTriggerEnter(Collider("Player"));
    EXPECT_EQ(Shown("start_text1"), 1) << "idle while isRun is set";
    // Toggling the component is what makes it ready again. Finishing the dialog alone does not, as
    // the entry just above showed.
    talk->SetEnabled(false);
    talk->SetEnabled(true);
    talk->OnTriggerEnter(Collider("Player"));
    EXPECT_EQ(Shown("start_text1"), 2);
}

TEST_F(StoryVolumes, ALineShownFromAPhysicsStepStillWaitsForItsDismissal) {
    // A timer switches the volume on around the standing player: the physics reports the
    // entry inside its step, whose clock runs up to a step behind the frame's. Six delays a
    // frame apart meet every phase of 1/60 s frames against 1/50 s steps.
    for (int frame = 0; frame < 6; ++frame) {
        // Six frames last 0.1 s, exactly five physics steps, so the phases repeat after six
        // delays: 1.2 s, 1.217 s and so on up to 1.283 s.
        const double delay = 1.2 + frame / 60.0;
        SCOPED_TRACE(delay);
        hm::Json talk = Dialog(true);
        // Without an empty entry between them, the second line would follow at once if the wait
        // for the dismissal were missed.
        talk["components"][1]["m_Text"] = {"start_text1", "start_text2"};
        talk["active"] = false;
        // With the size below, the volume reaches from -1 to 1 in x, -0.5 to 2.5 in y and -11 to
        // -9 in z, around the spot where the player stands.
        talk["position"] = {0, 1, -10};
        talk["components"][0]["size"] = {2, 3, 2};
        Load(hm::Json::array({talk,
                              {{"name", "Timer"},
                               {"components",
                                {{{"type", "TimerOnEnable"},
                                  {"m_TimeSeconds", delay},
                                  {"m_ActivateObject", Ref("Talk")}}}}}}));
        // The latest delay is 1.283 s, so at least 0.7 s remain in which a second line shown too
        // early would be noticed.
        world->app.RunFor(1);  // 2 s from the start in all
        ASSERT_EQ(Shown("start_text1"), 1) << "the physics reported the player inside";
        EXPECT_EQ(Shown("start_text2"), 0) << "the first line is still up";
        Dismiss();
        world->app.RunFor(0.1);
        EXPECT_EQ(Shown("start_text2"), 1);
    }
}

// The awaited box, moved in and out of the volume by hand; the physics reports the stays.
hm::Json WaitScene() {
    // The volume reaches from -1 to 1 in x and the box starts at x = 10, so nothing counts until a
    // test moves it. Being kinematic and without gravity, the box stays wherever it is put.
    // Completion switches on Lamp and writes "done".
    return hm::Json::array({
        {{"name", "Box"},
         {"position", {10, 5, 10}},
         {"components",
          {{{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}},
           {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}}},
        {{"name", "Bar"},
         {"active", false},
         {"components", {{{"type", "RectTransform"}}, {{"type", "Slider"}}}}},
        {{"name", "Wait"},
         {"position", {0, 5, 10}},
         {"components",
          {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}},
           {{"type", "TriggerObjectWait"},
            {"m_Object", Ref("Box")},
            {"m_ProgressBar", Ref("Bar")},
            {"m_ActivateObject", Ref("Lamp")},
            {"m_Message", "start_text1"},
            {"EnterEvents",
             {{{"object", "Writer"},
               {"component", "DebugLog"},
               {"call", "Write"},
               {"arg", "done"}}}}}}}},
    });
}

// Loads the wait scene before each test and keeps the trigger at hand. The pointer stays usable
// after the volume switches itself off, since the object is only made inactive.
struct WaitVolume : StoryVolumes {
    TriggerObjectWait* wait = nullptr;
    // At a quarter of a second the clip is far shorter than the wait, so it must be started again
    // and again to be heard throughout.
    std::shared_ptr<hm::AudioClip> work = test::Clip("work", 0.25);
    void SetUp() override {
        Load(WaitScene());
        wait = Object("Wait").GetComponent<TriggerObjectWait>();
        wait->m_WorkSound = work;
    }
    void MoveBox(bool inside) {
        Object("Box").GetTransform().SetPosition(inside ? hm::Vec3(0, 5, 10) : hm::Vec3(10, 5, 10));
    }
    // Compares clip pointers, not names, so only the very clip given to the trigger counts.
    bool Working() {
        for (const auto& c : world->PlayerSounds()) {
            if (c == work) return true;
        }
        return false;
    }
    bool Done() { return world->app.Log().Contains("done"); }
};

TEST_F(WaitVolume, ThreeSecondsAndTwoMoreCompleteAndEachExitHidesTheBar) {
    MoveBox(true);
    world->app.RunFor(3);
    EXPECT_TRUE(Active("Bar"));
    EXPECT_TRUE(Working());
    // m_Value is the share of the wait that has passed: 3 s of 5 s gives 0.6. The tolerance of
    // 0.02 allows for 0.1 s.
    EXPECT_NEAR(wait->m_Value, 0.6f, 0.02f);
    EXPECT_NEAR(Object("Bar").GetComponent<hm::Slider>()->Value(), wait->m_Value, 1e-6f);
    // Half a second is two full lengths of the clip, so sound at the end means it was restarted.
    world->app.RunFor(0.5);  // the work sound repeats back to back
    EXPECT_TRUE(Working());

    MoveBox(false);
    world->app.RunFor(3);
    EXPECT_FALSE(Active("Bar"));
    EXPECT_FALSE(Working());
    // 3.5 s inside give 0.7. The 3 s outside neither add to it nor wear it down.
    EXPECT_NEAR(wait->m_Value, 0.7f, 0.02f) << "kept while outside";

    MoveBox(true);
    // 3.5 s and 1.4 s make 4.9 s, just short of the 5 s; the 0.2 s below bring it to 5.1 s.
    world->app.RunFor(1.4);
    EXPECT_FALSE(Done());
    EXPECT_TRUE(Active("Bar"));
    world->app.RunFor(0.2);
    EXPECT_TRUE(Done()) << "3 s + 2 s in all";
    EXPECT_TRUE(Active("Lamp"));
    EXPECT_FALSE(Active("Wait"));
    EXPECT_FALSE(Active("Bar")) << "hidden as the volume retires";
    EXPECT_FALSE(Working());
    EXPECT_EQ(world->Hint(), GameManager::Instance->LM->GetLocalizedValue("start_text1"));
    EXPECT_EQ(world->app.Log().Count("done"), 1);
}

TEST_F(WaitVolume, OnlyTheAwaitedObjectCountsAndAnImmortalPlayerWaitsOneSecond) {
    wait->OnTriggerStay(Collider("Floor"));
    wait->OnTriggerStay(Collider("Player"));
    EXPECT_EQ(wait->m_Value, 0) << "other colliders count for nothing";
    // Set before the box goes in, so the whole wait runs under the shorter time: not done at 0.9
    // s, done at 1.1 s.
    PlayerController::Instance->SetIsImmortal(true);
    MoveBox(true);
    world->app.RunFor(0.9);
    EXPECT_FALSE(Done());
    world->app.RunFor(0.2);
    EXPECT_TRUE(Done());
    // The trigger stores the shortened time in its own field instead of only using it for the
    // comparison.
    EXPECT_EQ(wait->m_WaitSec, TriggerObjectWait::kImmortalWaitSeconds);
}

hm::Json Movable(const char* name, float x) {
    return {{"name", name},
            {"position", {x, 0, 20}},
            {"components", {{{"type", "BoxCollider"}}, {{"type", "ObjectMovable"}}}}};
}

TEST_F(StoryVolumes, APushVolumeCompletesWhenEveryListedMovableIsInAndSwitchesEachOff) {
    Load(hm::Json::array({
        Movable("CrateA", 0),
        Movable("CrateB", 2),
        Movable("Stray", 4),
        {{"name", "Spot"},
         {"components",
          {{{"type", "BoxCollider"}, {"isTrigger", true}},
           {{"type", "TriggerObjectPush"},
            {"m_Objects", {Ref("CrateA"), Ref("CrateB")}},
            {"m_ActivateObject", Ref("Lamp")},
            {"EnterEvents",
             {{{"object", "Writer"},
               {"component", "DebugLog"},
               {"call", "Write"},
               {"arg", "pushed"}}}}}}}},
    }));
    auto* spot = Object("Spot").GetComponent<TriggerObjectPush>();
    // Looks the movable up afresh on each call and reads the flag that the volume clears.
    auto working = [&](const char* name) {
        return Object(name).GetComponent<ObjectMovable>()->IsWorking;
    };
    GlobalManager::TimeStartScene = 0.3f;
    spot->OnTriggerEnter(Collider("CrateA"));
    EXPECT_TRUE(working("CrateA")) << "the scene-start guard";
    GlobalManager::TimeStartScene = 1;

    spot->OnTriggerEnter(Collider("Player"));  // no movable: nothing
    spot->OnTriggerEnter(Collider("Stray"));
    EXPECT_FALSE(working("Stray")) << "an unlisted movable is switched off too";
    EXPECT_TRUE(Active("Spot")) << "but counts for nothing";
    // One of the two listed crates is in, which switches that crate off but must not complete the
    // volume.
    spot->OnTriggerEnter(Collider("CrateA"));
    EXPECT_FALSE(working("CrateA"));
    EXPECT_TRUE(Active("Spot"));
    EXPECT_FALSE(Active("Lamp"));
    spot->OnTriggerExit(Collider("CrateA"));  // leaving again still counts
    // The same crate twice must not pass for two: a plain count of entries would reach 2 here and
    // complete without CrateB.
    spot->OnTriggerEnter(Collider("CrateA"));
    EXPECT_TRUE(Active("Spot"));
    spot->OnTriggerEnter(Collider("CrateB"));
    EXPECT_FALSE(working("CrateB"));
    EXPECT_TRUE(Active("Lamp"));
    EXPECT_FALSE(Active("Spot"));
    // Three entries of listed crates got past the guard, yet the event list ran once, on
    // completion.
    EXPECT_EQ(world->app.Log().Count("pushed"), 1);
}

}  // namespace
}  // namespace game
