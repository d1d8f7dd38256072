/*
 * Checks components that act when their object is switched on, such as event lists, animations,
 * sounds, timers and pushes, and two related ones that react to collisions or to calls from an
 * animation. A test builds a scene from JSON, lets the clock run, toggles an object or calls a
 * handler, and looks at what changed. The effects show in the Lamp and Door objects, the log lines
 * written by Writer, the positional sound source and the hint text. How old the scene is matters,
 * because some components hold back near its start, so tests choose when to switch.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/anim/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GlobalManager.h"
#include "game/events/AnimationEvents.h"
#include "game/events/ForceOnEnable.h"
#include "game/events/RigidbodySounds.h"
#include "game/events/TimerOnEnable.h"
#include "game/objects/WorldObjectScene.h"

namespace game {
namespace {

using test::ObjectWorld;
using test::Ref;

// The game's scene for world objects with two plain objects to switch ("Lamp" starts off,
// "Door" on), a line writer for event lists to call, and whatever a test adds.
hm::Json Objects(hm::Json extra) {
    // Lamp and Door start in opposite states, so a component that switches one on and the other
    // off changes both visibly.
    hm::Json objects = hm::Json::array({
        ObjectWorld::Player(),
        {{"name", "Lamp"}, {"active", false}},
        {{"name", "Door"}},
        {{"name", "Writer"}, {"components", {{{"type", "DebugLog"}}}}},
    });
    for (auto& o : extra) objects.push_back(o);
    return objects;
}

// An entry for an event list: when invoked it makes Writer log `line`, which Lines() then counts.
hm::Json WriteLine(const char* line) {
    return {{"object", "Writer"}, {"component", "DebugLog"}, {"call", "Write"}, {"arg", line}};
}

// A clip of `seconds` that turns its object a little, for the animations to play.
hm::Json Swing(double seconds = 5) {
    // Does not start by itself, so a playing animation proves that a component started it. The
    // default 5 s keep it running while a test looks.
    return {{"type", "Animation"},
            {"playAutomatically", false},
            {"clip", "Swing"},
            {"clips",
             {{{"name", "Swing"},
               {"tracks",
                {{{"property", "rotation"},
                  {"keys",
                   {{{"time", 0}, {"value", {0, 0, 0}}},
                    {{"time", seconds}, {"value", {0, 90, 0}}}}}}}}}}}};
}

// Keeps the current world and short helpers to switch objects and read results. Load must run
// before any of them.
struct OnEnable : ::testing::Test {
    std::unique_ptr<ObjectWorld> world;
    // No time is run here, so each test decides how old the scene is when it acts.
    void Load(hm::Json extra) {
        world.reset();  // the singletons of one scene at a time
        // The scene clock is static and would otherwise carry its value over from the world
        // before.
        GlobalManager::TimeStartScene = 0;
        world = std::make_unique<ObjectWorld>(Objects(std::move(extra)));
        // Thrown, so that the test stops here (gtest reports it with the text).
        if (!world->app.Ok()) throw std::runtime_error(world->app.ErrorText());
        world->UsePlayer();
    }
    ~OnEnable() override { GlobalManager::TimeStartScene = 0; }

    // Finds inactive objects as well and returns the first of several with one name. The name must
    // exist in the scene, as the result is dereferenced directly.
    hm::SceneObject& Object(const char* name) {
        hm::SceneObject* found = nullptr;
        world->World().ForEachObject([&](hm::SceneObject& o) {
            if (o.Name() == name && !found) found = &o;
        });
        return *found;
    }
    bool Active(const char* name) { return Object(name).ActiveSelf(); }
    void Switch(const char* name, bool on) { Object(name).SetActive(on); }
    int Lines(const char* line) { return world->app.Log().Count(line); }
};

// An object with every effect filled in: switching, animation, text, sound and event list. The
// animation reference names the object itself, so it plays the Swing clip beside the component.
hm::Json EventsObject(bool active, hm::Json fields) {
    hm::Json component{{"type", "EventsOnEnable"},
                       {"m_ActivateObject", Ref("Lamp")},
                       {"m_DeActivateObject", Ref("Door")},
                       {"m_Animation", Ref("Events")},
                       {"m_DialogText", "start_text1"},
                       {"m_Sound", {{"asset", "audio/creature_knock"}}},
                       {"EnterEvents", {WriteLine("entered")}}};
    // Applied after the defaults, so a field given by the test replaces the default of the same
    // name.
    for (const auto& [key, value] : fields.items()) component[key] = value;
    return {{"name", "Events"}, {"active", active}, {"components", {Swing(), component}}};
}

TEST_F(OnEnable, EventsStayQuietAtLoadUnlessAskedAndActFullyWhenSwitchedOnLater) {
    struct Case {
        bool startEnable;
        bool actsAtLoad;
    } cases[] = {{false, false}, {true, true}};
    // Each case loads a new world, so Lamp, Door and the log start afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startEnable ? "m_StartEnable" : "without m_StartEnable");
        Load(hm::Json::array({EventsObject(true, {{"m_StartEnable", c.startEnable}})}));
        EXPECT_EQ(Active("Lamp"), c.actsAtLoad);
        EXPECT_EQ(!Active("Door"), c.actsAtLoad);
        EXPECT_EQ(Lines("entered"), c.actsAtLoad ? 1 : 0);
        // With m_StartEnable the effects have already happened, so a later switch would prove
        // nothing new about Lamp and Door.
        if (c.actsAtLoad) continue;
        EXPECT_EQ(world->Playing(), nullptr);
        EXPECT_FALSE(world->HintSoundPlayed());

        // Takes the scene far beyond its first seconds, so that a start guard cannot be what holds
        // the effects back.
        world->app.RunFor(10);
        // The object is active since the load, and switching on an active object is no change. It
        // has to go off first to be enabled again.
        Switch("Events", false);
        Switch("Events", true);
        EXPECT_TRUE(Active("Lamp"));
        EXPECT_FALSE(Active("Door"));
        // Still 1 after an off and an on: the disabling added no line of its own.
        EXPECT_EQ(Lines("entered"), 1);
        EXPECT_TRUE(world->Get<hm::Animation>("Events")->IsPlaying());
        EXPECT_FALSE(world->Hint().empty());
        EXPECT_TRUE(world->HintSoundPlayed()) << "the on-enable hint comes with its sound";
        ASSERT_NE(world->Playing(), nullptr);
        EXPECT_EQ(world->Playing()->Name(), "creature_knock");
        EXPECT_EQ(world->Positional().GetTransform().Position(),
                  Object("Events").GetTransform().Position());
    }
}

TEST_F(OnEnable, UndoOnDisableInvokesTheEventsAgainAndReversesTheSwitching) {
    // Both objects switch the same Lamp and Door and write the same line, so the counts below add
    // up across the two.
    Load(hm::Json::array({EventsObject(false, {{"m_OnDisableEnable", true}}),
                          EventsObject(false, {{"m_OnDisableEnable", false}})}));
    world->app.RunFor(1);
    // The two objects share a name: the first is the undoing one.
    std::vector<hm::SceneObject*> both;
    // Object() would stop at the first match, so the pair is gathered in scene order here.
    world->World().ForEachObject([&](hm::SceneObject& o) {
        if (o.Name() == "Events") both.push_back(&o);
    });
    ASSERT_EQ(both.size(), 2u);
    both[0]->SetActive(true);
    ASSERT_TRUE(Active("Lamp"));
    both[0]->SetActive(false);
    EXPECT_EQ(Lines("entered"), 2) << "once on enabling, once on disabling";
    EXPECT_FALSE(Active("Lamp"));
    EXPECT_TRUE(Active("Door"));
    EXPECT_FALSE(both[0]->GetComponent<hm::Animation>()->IsPlaying());

    both[1]->SetActive(true);
    both[1]->SetActive(false);
    // Two lines from the first object and one from the enabling of the second make 3.
    EXPECT_EQ(Lines("entered"), 3) << "without m_OnDisableEnable disabling does nothing";
    EXPECT_TRUE(Active("Lamp"));
}

TEST_F(OnEnable, AnimationsPlayTogetherAndStopOnDisable) {
    // Left and Right stay active throughout and only Gate is toggled. When their animations stop,
    // it is Gate's component that stopped them, not their own objects going off.
    Load(hm::Json::array({
        {{"name", "Left"}, {"components", {Swing()}}},
        {{"name", "Right"}, {"components", {Swing()}}},
        {{"name", "Gate"},
         {"active", false},
         {"components",
          {{{"type", "AnimationOnEnable"},
            {"m_ActivateObject", Ref("Lamp")},
            {"m_Animation", {Ref("Left"), Ref("Right")}},
            {"m_OnDisableEnable", true}}}}},
    }));
    world->app.RunFor(1);
    Switch("Gate", true);
    EXPECT_TRUE(Active("Lamp"));
    EXPECT_TRUE(world->Get<hm::Animation>("Left")->IsPlaying());
    EXPECT_TRUE(world->Get<hm::Animation>("Right")->IsPlaying());
    EXPECT_FALSE(world->HintSoundPlayed()) << "no hint without a text";
    Switch("Gate", false);
    EXPECT_FALSE(Active("Lamp"));
    EXPECT_FALSE(world->Get<hm::Animation>("Left")->IsPlaying());
    EXPECT_FALSE(world->Get<hm::Animation>("Right")->IsPlaying());
}

TEST_F(OnEnable, TheSoundWaitsForTheSceneThirdSecond) {
    // The two times lie on either side of the third second, so each case shows one side of the
    // limit.
    struct Case {
        double at;
        bool plays;
    } cases[] = {{2, false}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // A new world restarts the scene clock. In a shared one, the second switch would come at 6
        // s instead of 4 s.
        Load(hm::Json::array(
            {{{"name", "Knock"},
              {"active", false},
              {"components",
               {{{"type", "SoundOnEnable"}, {"m_Sound", {{"asset", "audio/creature_knock"}}}}}}}}));
        world->app.RunFor(c.at);
        Switch("Knock", true);
        EXPECT_EQ(world->Playing() != nullptr, c.plays);
    }
}

TEST_F(OnEnable, ATimerIsCancelledByADisableAndRestartedByEachEnable) {
    // Starts inactive, so the 3 s run from the moment a test switches it on.
    Load(hm::Json::array({{{"name", "Timer"},
                           {"active", false},
                           {"components",
                            {{{"type", "TimerOnEnable"},
                              {"m_TimeSeconds", 3},
                              {"m_ActivateObject", Ref("Lamp")},
                              {"m_DeActivateObject", Ref("Door")},
                              {"m_DeactivateSelf", true}}}}}}));
    Switch("Timer", true);
    world->app.RunFor(2);
    Switch("Timer", false);
    // 2 s and 5 s make 7 s, well past the 3 s, so a count that survived the disabling would have
    // acted by now.
    world->app.RunFor(5);
    EXPECT_FALSE(Active("Lamp")) << "disabled after 2 s of 3: never acts";

    Switch("Timer", true);
    world->app.RunFor(1);
    Switch("Timer", false);
    Switch("Timer", true);
    // The first enabling is 3.9 s ago and the second 2.9 s. A timer still counting from the first
    // would have acted 0.9 s earlier.
    world->app.RunFor(2.9);
    EXPECT_FALSE(Active("Lamp")) << "3 s after the first enabling is not the time";
    world->app.RunFor(0.2);
    EXPECT_TRUE(Active("Lamp")) << "3 s after the second";
    EXPECT_FALSE(Active("Door"));
    EXPECT_FALSE(Active("Timer"));
}

TEST_F(OnEnable, TheTimerWaitsInScaledTime) {
    // Active from the load on, so its second is already due to count when the pause comes.
    Load(hm::Json::array({{{"name", "Timer"},
                           {"components",
                            {{{"type", "TimerOnEnable"},
                              {"m_TimeSeconds", 1},
                              {"m_ActivateObject", Ref("Lamp")}}}}}}));
    GameManager::Pause();
    // Three times the timer's length passes, but none of it counts while the game is paused.
    world->app.RunFor(3);
    EXPECT_FALSE(Active("Lamp"));
    GameManager::UnPause();
    world->app.RunFor(1.1);
    EXPECT_TRUE(Active("Lamp")) << "no start guard: a timer active at load counts at once";
}

TEST_F(OnEnable, AForceFlingsTheBodyUpAndAlongPositiveAxesWithinItsBound) {
    // The box starts kinematic, so it can only move if the component clears that flag. With
    // gravity off, the upward speed comes from the push alone.
    Load(hm::Json::array({
        {{"name", "Box"},
         {"position", {0, 5, 0}},
         {"components",
          {{{"type", "BoxCollider"}},
           {{"type", "Rigidbody"}, {"mass", 2}, {"isKinematic", true}, {"useGravity", false}}}}},
        {{"name", "Push"},
         {"active", false},
         {"components",
          {{{"type", "ForceOnEnable"}, {"m_Object", Ref("Box")}, {"m_DeactivateSelf", true}}}}},
    }));
    auto* body = world->Get<hm::Rigidbody>("Box");
    Switch("Push", true);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(Active("Push"));
    world->app.Frame();
    const hm::Vec3 v = body->velocity();
    // Impulse / mass: each axis in [0, 0.9 x 8 / 2).
    for (float axis : {v.x, v.y, v.z}) {
        EXPECT_GE(axis, 0);
        EXPECT_LT(axis, 3.6f);
    }
    // The bounds above also hold for a body at rest, so this is the check that the push took
    // place.
    EXPECT_GT(v.x + v.y + v.z, 0) << "it moves";
}

TEST_F(OnEnable, HitSoundsGrowWithTheHitAndNeverRepeat) {
    // The crate has no collider or body of its own. The hits are made up by hand and passed
    // straight to the handler.
    Load(hm::Json::array({
        {{"name", "Floor"}, {"components", {{{"type", "BoxCollider"}}}}},
        {{"name", "Crate"},
         {"position", {3, 0, 0}},
         {"components",
          {{{"type", "RigidbodySounds"},
            {"m_HitSounds",
             {{{"asset", "audio/door_hit"}},
              {{"asset", "audio/creature_knock"}},
              {{"asset", "audio/door_close"}}}}}}}},
    }));
    auto* sounds = world->Get<RigidbodySounds>("Crate");
    hm::Collision hit;
    hit.collider = world->Get<hm::Collider>("Floor");
    // The volume is a tenth of the speed, held at 1: 5 gives 0.5 and 20 gives 1 instead of 2. The
    // limit of silence lies between 0.4 and 0.5, and 0.5 itself is still heard at 0.05.
    struct Case {
        float speed;
        float volume;  // 0: silent
    } cases[] = {{0.4f, 0}, {5, 0.5f}, {20, 1}, {0.5f, 0.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Silences the hit before, so that Playing() can only report a clip started by this one.
        world->Positional().Stop();
        hit.relativeVelocity = {0, -c.speed, 0};
        sounds->OnCollisionEnter(hit);
        if (c.volume == 0) {
            EXPECT_EQ(world->Playing(), nullptr);
            continue;
        }
        ASSERT_NE(world->Playing(), nullptr);
        EXPECT_FLOAT_EQ(world->Positional().Volume(), c.volume);
        EXPECT_EQ(world->Positional().GetTransform().Position(), hm::Vec3(3, 0, 0));
    }
    // Without a scene object on the other side nothing plays.
    world->Positional().Stop();
    // The speed is still the 0.5 of the last case, which was heard, so the silence comes from the
    // missing collider alone.
    hit.collider = nullptr;
    sounds->OnCollisionEnter(hit);
    EXPECT_EQ(world->Playing(), nullptr);

    // The choice is random and a single draw could differ by luck, so it is repeated. With the
    // last clip kept in slot 0, a draw from the other slots cannot return it.
    for (int i = 0; i < 20; ++i) {
        const auto last = sounds->clip;
        sounds->SetRandomClip();
        EXPECT_NE(sounds->clip, last);
        EXPECT_EQ(sounds->m_HitSounds[0], sounds->clip) << "the clip played last sits in slot 0";
    }
}

TEST_F(OnEnable, AnAnimationEventHintShowsFourSecondsWithoutSound) {
    Load(hm::Json::array({{{"name", "Events"}, {"components", {{{"type", "AnimationEvents"}}}}}}));
    // Called directly, as an animation's event would call it, so no clip has to run.
    world->Get<AnimationEvents>("Events")->ShowHintText("start_text1");
    EXPECT_FALSE(world->Hint().empty());
    EXPECT_NE(world->Hint(), "start_text1") << "a language key";
    EXPECT_FALSE(world->HintSoundPlayed());
    // The looks at 3.9 s and 4.1 s enclose the 4 s. The hint's end is read from its alpha, not
    // from its text.
    world->app.RunFor(3.9);
    EXPECT_GT(world->HintAlpha(), 0);
    world->app.RunFor(0.2);
    EXPECT_EQ(world->HintAlpha(), 0);
}

TEST_F(OnEnable, AnimationEventsSwitchObjectsPlaySoundsAndShowDialogs) {
    // A position away from the origin shows that the sound is placed at this object and not left
    // at a default.
    Load(hm::Json::array({{{"name", "Events"},
                           {"position", {1, 2, 3}},
                           {"components", {{{"type", "AnimationEvents"}}}}}}));
    auto* events = world->Get<AnimationEvents>("Events");
    events->ActivateObject(&Object("Lamp"));
    events->DeactivateObject(&Object("Door"));
    EXPECT_TRUE(Active("Lamp"));
    EXPECT_FALSE(Active("Door"));
    events->PlaySound(test::Clip("bang"));
    ASSERT_NE(world->Playing(), nullptr);
    EXPECT_EQ(world->Playing()->Name(), "bang");
    EXPECT_EQ(world->Positional().GetTransform().Position(), hm::Vec3(1, 2, 3));
    // Comes last because it sets the time scale to 0, and anything after it would happen in a
    // halted game.
    events->ShowDialogText("start_text2");
    EXPECT_FALSE(world->Dialog().empty());
    EXPECT_EQ(world->World().GetTime().TimeScale(), 0) << "a dialog line pauses the game";
}

}  // namespace
}  // namespace game
