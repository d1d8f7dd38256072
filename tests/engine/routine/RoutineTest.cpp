/*
 * Exercises routines and delayed calls on a component by stepping a World by hand, one sixtieth of
 * a second at a time. Routines leave notes or counts on the Runner that owns them, and each test
 * advances some frames, then compares what was written. Between frames the tests change the time
 * scale, the component's enabled flag or the object's activity to show what holds a routine, what
 * ends it and what leaves it alone. Expected times and counts follow from the number of frames
 * run, so changing the frame length shifts them.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "support/engine/Probe.h"

namespace hm {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A component whose routines write what they see into a journal.
class Runner : public Component {
public:
    std::vector<std::string> seen;
    int steps = 0;
    bool noteLateUpdate = false;

    Routine WaitThenNote(double seconds, std::string note) {
        co_await Wait::Seconds(seconds);
        // The stamp is scaled time in hundredths of a second, rounded to nearest by the added 0.5:
        // resuming at 0.2 s after "b" gives "b@20".
        seen.push_back(note + "@" +
                       std::to_string(static_cast<int>(GetTime().TimeSinceStart() * 100 + 0.5)));
    }
    Routine EveryFrame() {
        for (;;) {
            ++steps;
            co_await Wait::NextFrame();
        }
    }
    Routine Inner() {
        seen.push_back("inner start");
        co_await Wait::Seconds(0.5);
        seen.push_back("inner end");
    }
    Routine Outer() {
        seen.push_back("outer start");
        co_await Inner();
        seen.push_back("outer end");
    }
    Routine AtEndOfFrame() {
        co_await Wait::EndOfFrame();
        seen.push_back("end of frame");
    }
    Routine OnPhysicsStep() {
        co_await Wait::FixedStep();
        seen.push_back("physics step");
    }
    void LateUpdate() override {
        if (noteLateUpdate) seen.push_back("late update");
    }
};

struct RoutineFixture : ::testing::Test {
    World world;
    // Must stay declared after `world`, since members initialise in order of declaration and this
    // one creates its object there.
    Runner* runner = world.CreateObject("Runner")->AddComponent<Runner>();
    void Run(double seconds) {
        // Rounds to whole frames: 0.5 s is 30 frames, 0.6 s is 36, and kFrame itself is exactly
        // one.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) world.Frame(kFrame);
    }
};

TEST_F(RoutineFixture, SecondsWaitInScaledTimeAndStandStillWhilePaused) {
    runner->StartRoutine(runner->WaitThenNote(1.0, "a"));
    Run(0.5);
    world.GetTime().SetTimeScale(0);
    // These 300 frames add nothing to scaled time, so the wait still has half a second to go
    // afterwards.
    Run(5);
    EXPECT_TRUE(runner->seen.empty()) << "a paused game holds timed routines";
    world.GetTime().SetTimeScale(1);
    // 36 frames where 30 would do; the stamp below shows that the routine did not resume late.
    Run(0.6);
    ASSERT_EQ(runner->seen.size(), 1u);
    // Resumes in the first frame at or after 1 s of scaled time.
    EXPECT_EQ(runner->seen[0], "a@100");
}

TEST_F(RoutineFixture, NextFrameRoutinesRunOncePerFrameEvenWhilePaused) {
    runner->StartRoutine(runner->EveryFrame());
    EXPECT_EQ(runner->steps, 1) << "a routine runs to its first wait when started";
    world.GetTime().SetTimeScale(0);
    Run(0.5);
    // One step from the start itself plus one for each of 30 frames.
    EXPECT_EQ(runner->steps, 31);
}

TEST_F(RoutineFixture, AnAwaitedRoutineRunsToItsEndFirst) {
    runner->StartRoutine(runner->Outer());
    Run(1);
    EXPECT_EQ(runner->seen,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineFixture, EndOfFrameRunsAfterLateUpdateAndPhysicsStepWaitsForTheStep) {
    // Leaves time at about 0.017 s, just short of the first 0.02 s physics step, so that the next
    // frame is the one that crosses it.
    Run(kFrame);  // settle the first frame
    runner->noteLateUpdate = true;
    runner->StartRoutine(runner->AtEndOfFrame());
    runner->StartRoutine(runner->OnPhysicsStep());
    world.Frame(kFrame);  // t = 0.033: one step at 0.02
    world.Frame(kFrame);  // no further step needed for the 0.02 wait
    // Each routine waits once and ends, so the second frame adds only its late update. The physics
    // note comes first because steps run ahead of LateUpdate within a frame.
    EXPECT_EQ(runner->seen, (std::vector<std::string>{"physics step", "late update", "end of frame",
                                                      "late update"}));
}

TEST_F(RoutineFixture, StoppedByHandleAllAndDeactivationButNotByDisabling) {
    RoutineHandle a = runner->StartRoutine(runner->WaitThenNote(0.2, "a"));
    runner->StartRoutine(runner->WaitThenNote(0.2, "b"));
    runner->StopRoutine(a);
    EXPECT_FALSE(runner->IsRoutineRunning(a));
    runner->SetEnabled(false);  // disabling leaves routines alone
    Run(0.3);
    // "b" proves two things at once: stopping "a" by its handle left its neighbour running, and so
    // did disabling the component.
    EXPECT_EQ(runner->seen, (std::vector<std::string>{"b@20"}));

    runner->SetEnabled(true);
    runner->StartRoutine(runner->WaitThenNote(0.2, "c"));
    runner->Owner().SetActive(false);  // deactivation ends them
    // Reactivating in the same frame does not bring "c" back, so the count below stays at the one
    // note from "b".
    runner->Owner().SetActive(true);
    Run(0.3);
    EXPECT_EQ(runner->seen.size(), 1u);

    runner->StartRoutine(runner->WaitThenNote(0.1, "d"));
    runner->StopAllRoutines();
    Run(0.2);
    EXPECT_EQ(runner->seen.size(), 1u);
}

TEST_F(RoutineFixture, RefusedOnAnInactiveObjectWithAnErrorLine) {
    LogCapture log;
    // Keeps the expected error off the test's output while `log` still receives it. It is switched
    // back on before the checks, so a failure cannot leave it off.
    Log::SetStdoutEnabled(false);
    runner->Owner().SetActive(false);
    RoutineHandle h = runner->StartRoutine(runner->WaitThenNote(0.1, "x"));
    Log::SetStdoutEnabled(true);
    EXPECT_FALSE(h);
    EXPECT_TRUE(
        log.Contains("Routine couldn't be started because the game object 'Runner' is inactive!"));
    runner->Owner().SetActive(true);
    // Twice the routine's 0.1 s wait: a refused routine is not kept for later, even once the
    // object is active again.
    Run(0.2);
    EXPECT_TRUE(runner->seen.empty());
}

TEST_F(RoutineFixture, DestroyingTheObjectEndsRoutinesAndScheduledCalls) {
    int calls = 0;
    runner->StartRoutine(runner->EveryFrame());
    runner->CallLater(0.1, [&] { ++calls; });
    // EveryFrame loops forever and the call is still pending, so nothing but the destruction can
    // end them.
    world.Destroy(&runner->Owner());
    Run(0.5);  // would crash or count if either outlived the component
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(RoutineFixture, ScheduledCallsFireOnceOrRepeatInScaledTime) {
    int once = 0, repeated = 0;
    runner->CallLater(0.5, [&] { ++once; });
    // The last argument is the interval between repeats; the call above leaves it out and fires
    // once.
    CallHandle r = runner->CallLater(
        0.25, [&] { ++repeated; }, 0.25);
    // 61 frames, one more than a second, so that rounding in the summed time cannot drop the call
    // due at 1.0. The next, at 1.25, stays out of reach.
    Run(1.01);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 4);  // 0.25, 0.5, 0.75, 1.0
    runner->CancelCall(r);
    // Without the cancel, this second would bring calls at 1.25, 1.5, 1.75 and 2.0.
    Run(1);
    EXPECT_EQ(repeated, 4);
}

class SelfStopper : public Component {
public:
    int ticks = 0;
    RoutineHandle self;
    Routine Loop() {
        for (;;) {
            // Starting the routine makes the first tick and the next two frames make the second
            // and third, so the deactivation happens while the world is resuming this routine.
            if (++ticks == 3) {
                Owner().SetActive(false);  // ends this very routine from inside
                // SetActive returns into the still running coroutine, which goes on to suspend
                // here. It is not resumed from this point, or `ticks` would pass 3.
                co_await Wait::NextFrame();
            }
            co_await Wait::NextFrame();
        }
    }
};

TEST(Routine, ARoutineThatDeactivatesItsOwnObjectEndsSafely) {
    World world;
    auto* s = world.CreateObject("S")->AddComponent<SelfStopper>();
    s->self = s->StartRoutine(s->Loop());
    // A routine that survived its own deactivation would reach 11 ticks in these ten frames.
    for (int i = 0; i < 10; ++i) world.Frame(kFrame);
    EXPECT_EQ(s->ticks, 3);
    EXPECT_FALSE(s->IsRoutineRunning(s->self));
}

}  // namespace
}  // namespace hm
