// Animation: clips sampled over time against their keys, wrap modes, events (once per
// pass, also across long frames), active, enabled and field tracks, and clip load errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AnimTestSupport.h"
#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace hm {
namespace {

using test::AnimWorld;
using test::TestReceiver;
using test::TestTint;

// The handle's keys: (0, 0 0 0), (1, 0 2 0), (2, 4 2 0); yaw 0 -> 90 over the clip.
const char* const kOpen = R"({"name": "Open", "tracks": [
    {"path": "Handle", "property": "position",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]},
              {"time": 2, "value": [4, 2, 0]}]},
    {"path": "Handle", "property": "rotation",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}]}]})";

// The same keys, worked out by hand.
Vec3 HandleAt(float t) {
    // Past either end the nearest key's value holds. Between the keys the handle first rises 2
    // units in one second, then moves 4 units along x: t 0.5 gives (0, 1, 0) and t 1.5 gives (2,
    // 2, 0).
    t = std::clamp(t, 0.0f, 2.0f);
    return t <= 1 ? Vec3(0, 2 * t, 0) : Vec3(4 * (t - 1), 2, 0);
}

// A door with the Animation and a child named Handle, which the track path "Handle" finds below
// it. The members are initialised in this order, so the door exists before the child and the
// component that need it.
struct DoorWorld : AnimWorld {
    SceneObject* door = world.CreateObject("Door");
    SceneObject* handle = world.CreateObject("Handle", &door->GetTransform());
    Animation* anim = door->AddComponent<Animation>();
};

TEST_F(DoorWorld, AClipMovesAChildAlongItsKeys) {
    anim->AddClip(Clip(kOpen));
    ASSERT_TRUE(anim->Play("Open"));
    const float dt = 0.1f;
    // These 20 frames show the times 0 to 1.9 s, so the clip is still playing in all of them; the
    // frame after the loop is the one that reaches 2 s.
    for (int frame = 0; frame < 20; ++frame) {
        world.Frame(dt);
        const float t = frame * dt;  // the first frame shows the clip's start
        const Vec3 p = handle->GetTransform().LocalPosition();
        EXPECT_NEAR(Distance(p, HandleAt(t)), 0, 1e-4) << "t " << t;
        const float yaw = handle->GetTransform().LocalEulerAngles().y;
        // 90 degrees over 2 s make 45 degrees a second, so at t 1 the yaw is 45.
        EXPECT_NEAR(yaw, 45 * t, 1e-2) << "t " << t;
        EXPECT_TRUE(anim->IsPlaying("Open"));
        EXPECT_NEAR(anim->State("Open")->Time(), t, 1e-4);
    }
    world.Frame(dt);  // reaches the end: the last frame is shown and the clip stops
    EXPECT_NEAR(Distance(handle->GetTransform().LocalPosition(), HandleAt(2)), 0, 1e-4);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(anim->State("Open")->Time(), 0) << "a finished clip is rewound";
}

TEST_F(DoorWorld, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        WrapMode wrap;
        bool playing;
        float pose;  // clip time whose pose shows after 2.5 s
    };
    // The clip is 2 s long and gets 2.5 s. Once and ClampForever both hold the pose of 2 s and are
    // told apart by IsPlaying, while Loop wraps to 2.5 - 2 = 0.5 s.
    for (const Case c : {Case{WrapMode::Once, false, 2.0f}, Case{WrapMode::Loop, true, 0.5f},
                         Case{WrapMode::ClampForever, true, 2.0f}}) {
        anim->AddClip(Clip(kOpen));
        anim->State("Open")->SetWrap(c.wrap);
        anim->Play("Open");
        Frames(1, 0.1f);  // shows time 0
        Frames(25, 0.1f);
        EXPECT_EQ(anim->IsPlaying(), c.playing) << static_cast<int>(c.wrap);
        EXPECT_NEAR(Distance(handle->GetTransform().LocalPosition(), HandleAt(c.pose)), 0, 1e-3)
            << static_cast<int>(c.wrap);
        // Loop and ClampForever leave the clip playing, so it is stopped before the next case
        // plays it again.
        anim->Stop();
    }
}

TEST_F(DoorWorld, SpeedScalesTimeAndPlayDoesNotRestartAPlayingClip) {
    anim->AddClip(Clip(kOpen));
    anim->Play("Open");
    anim->State("Open")->SetSpeed(2);
    // The first frame shows time 0 and the next four move by 0.1 s at speed 2: 4 * 0.2 = 0.8 s.
    Frames(1 + 4, 0.1f);
    EXPECT_NEAR(anim->State("Open")->Time(), 0.8f, 1e-4);
    anim->Play("Open");
    // One more frame adds 0.2 s to the 0.8 s; a restart would show time 0 here.
    Frames(1, 0.1f);
    EXPECT_NEAR(anim->State("Open")->Time(), 1.0f, 1e-4) << "Play on a playing clip goes on";
    world.GetTime().SetTimeScale(0.5f);
    // Time scale and speed multiply: 0.1 * 0.5 * 2 = 0.1 s, which takes the clip from 1.0 to 1.1
    // s.
    Frames(1, 0.1f);
    EXPECT_NEAR(anim->State("Open")->Time(), 1.1f, 1e-4) << "scaled time";
    // Speed 0 keeps the clip playing without moving its time, so a time set by hand is what the
    // following frames sample; 0.5 s is the pose (0, 1, 0).
    anim->State("Open")->SetSpeed(0);
    anim->State("Open")->SetTime(0.5f);
    Frames(3, 0.1f);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_NEAR(Distance(handle->GetTransform().LocalPosition(), HandleAt(0.5f)), 0, 1e-4)
        << "frozen where it was set";
}

TEST_F(DoorWorld, PlayStopsTheOtherClipsAndDeactivationStopsEverything) {
    anim->AddClip(Clip(kOpen));
    anim->AddClip(Clip(R"({"name": "Rattle", "wrapMode": "loop", "tracks": [
        {"path": "Handle", "property": "position.x",
         "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 0.1}]}]})"));
    // Makes Rattle the default clip, the one that Play without a name starts.
    anim->SetClip(anim->State("Rattle")->Clip());
    EXPECT_EQ(anim->Clip()->Name(), "Rattle");
    anim->Play("Open");
    Frames(3, 0.1f);
    // Open has played 0.2 s of its 2 s and is still running, so this also shows that starting one
    // clip stops the other.
    EXPECT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying("Rattle"));
    EXPECT_FALSE(anim->IsPlaying("Open"));
    door->SetActive(false);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FALSE(anim->Play()) << "an inactive object plays nothing";
    // Has to be set before the object is active again, since it is the enabling itself that starts
    // the default clip.
    anim->SetPlayAutomatically(true);
    door->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("Rattle")) << "playAutomatically plays the default clip on enable";
    EXPECT_FALSE(anim->State("Nope"));
    EXPECT_FALSE(anim->Play("Nope"));
}

// A looping clip of 1 s played for `frames` frames of `dt` seconds of scaled time (frames
// of 0.1 s at a time scale of 10 dt, since a frame's real time is capped).
struct EventCase {
    // Scaled seconds per frame. A dt of 2.3 is reached with frames of 0.1 s at time scale 23, and
    // jumps over two full passes at once.
    float dt;
    int frames;
};

TEST_F(DoorWorld, EventsFireOncePerPassAlsoWhenAFrameJumpsOverThem) {
    auto* receiver = door->AddComponent<TestReceiver>();
    // The events are listed out of time order, while the calls are expected in time order: start,
    // step, end.
    anim->AddClip(Clip(R"({"name": "Walk", "wrapMode": "loop", "length": 1, "events": [
        {"time": 0.5, "component": "TestReceiver", "call": "OnFootStep"},
        {"time": 0, "component": "TestReceiver", "call": "OnStart"},
        {"time": 1, "component": "TestReceiver", "call": "OnEnd"}]})"));
    // Playhead stops chosen away from the event times, so rounding cannot move a call.
    for (const EventCase c : {EventCase{0.1f, 33}, EventCase{0.3f, 12}, EventCase{0.7f, 5},
                              EventCase{1.7f, 3}, EventCase{2.3f, 3}}) {
        receiver->calls.clear();
        // From the second case on, the looping clip is still playing and Play would carry on from
        // there, so it is stopped to begin again at 0.
        anim->Stop();
        anim->Play("Walk");
        world.GetTime().SetTimeScale(c.dt / 0.1f);
        Frames(c.frames, 0.1f);
        // The first frame shows time 0; each later one moves the playhead by dt.
        const double last = (c.frames - 1) * static_cast<double>(c.dt);
        std::vector<std::string> expected;
        // Builds the expected calls pass by pass. With dt 1.7 and 3 frames the playhead ends at
        // 3.4 s: three full passes give nine calls, and the fourth adds the start at 3.0 but not
        // the step at 3.5. At a whole second the end of one pass comes before the start of the
        // next.
        for (int pass = 0; pass <= static_cast<int>(last); ++pass) {
            for (const auto& [time, name] :
                 {std::pair{0.0, "start"}, {0.5, "step"}, {1.0, "end"}}) {
                if (pass + time <= last) expected.push_back(name);
            }
        }
        EXPECT_EQ(receiver->calls, expected) << "dt " << c.dt << " frames " << c.frames;
    }
}

TEST_F(DoorWorld, AnEventThatStopsTheClipEndsItsFrame) {
    auto* receiver = door->AddComponent<TestReceiver>();
    // Events run before the tracks are sampled. The call at 0.3 s stops the clip, so neither the
    // later footstep nor a new pose follows in that frame.
    anim->AddClip(Clip(R"({"name": "Trap", "length": 1, "tracks": [
        {"path": "Handle", "property": "position.y", "keys": [{"time": 0, "value": 0}, {"time": 1,
            "value": 1}]}],
        "events": [{"time": 0.3, "component": "TestReceiver", "call": "StopAnimation"},
                   {"time": 0.4, "component": "TestReceiver", "call": "OnFootStep"}]})"));
    anim->Play("Trap");
    // The first frame shows time 0 and fires nothing; the second carries the playhead across 0.3
    // s.
    Frames(1, 0.5f);
    Frames(1, 0.5f);
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"stop"});
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(handle->GetTransform().LocalPosition().y, 0)
        << "the stopped frame was not sampled";
}

TEST_F(DoorWorld, EventArgumentsAreBoundAtLoadOrWhereTheClipPlays) {
    auto* receiver = door->AddComponent<TestReceiver>();
    // Starts inactive so that the Show call has a visible effect, which proves that the argument
    // was resolved to this child.
    handle->SetActive(false);
    // The three events cover a string argument, an object argument given by its path, and a call
    // on the object itself. SetActive comes last because deactivating the door stops its clips.
    anim->AddClip(Clip(R"({"name": "Talk", "events": [
        {"time": 0.1, "component": "TestReceiver", "call": "Say", "arg": "door_locked"},
        {"time": 0.2, "component": "TestReceiver", "call": "Show", "arg": {"object": "Handle"}},
        {"time": 0.3, "call": "SetActive", "arg": false}]})"));
    anim->Play("Talk");
    Frames(5, 0.1f);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"say door_locked", "show"}));
    EXPECT_TRUE(handle->ActiveSelf()) << "the object argument names the child";
    EXPECT_FALSE(door->ActiveSelf()) << "an event without a component calls the object itself";
}

TEST_F(DoorWorld, ActiveTracksStepAndMayReachInactiveChildren) {
    SceneObject* lamp = world.CreateObject("Lamp", &handle->GetTransform());
    // The path has to find the lamp while it is inactive, or the track could not switch it on.
    lamp->SetActive(false);
    anim->AddClip(
        Clip(R"({"name": "Flicker", "tracks": [{"path": "Handle/Lamp", "property": "active",
        "keys": [{"time": 0.15, "value": true}, {"time": 0.55, "value": false}, {"time": 0.95,
            "value": true}]}]})"));
    anim->Play("Flicker");
    // The frames show 0 to 1.1 s in steps of 0.1, and the keys lie halfway between frames so that
    // rounding cannot decide a result. The lamp is off from 0.6 to 0.9 s and stays on after the
    // clip has ended at 0.95 s.
    for (int frame = 0; frame <= 11; ++frame) {
        world.Frame(0.1f);
        const float t = frame * 0.1f;
        const bool expected =
            t < 0.55f || t > 0.95f;  // before the first key: the first key's value
        EXPECT_EQ(lamp->ActiveSelf(), expected) << "t " << t;
    }
}

TEST_F(DoorWorld, ColourAndOtherFieldTracksSetComponentsThroughTheirReflectedFields) {
    auto* tint = handle->AddComponent<TestTint>();
    SceneObject* other = world.CreateObject("Overlay", &door->GetTransform());
    auto* fade = other->AddComponent<TestTint>();
    // Unequal channels other than 1, so that an alpha track writing the whole colour would show in
    // them.
    fade->color = Color{0.2f, 0.4f, 0.6f, 1};
    anim->AddClip(Clip(R"({"name": "Glow", "tracks": [
        {"path": "Handle", "component": "TestTint", "property": "color",
         "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": [1, 0, 0, 0]}]},
        {"path": "Handle", "component": "TestTint", "property": "intensity",
         "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 8}]},
        {"path": "Handle", "component": "TestTint", "property": "level",
         "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 3}]},
        {"path": "Overlay", "component": "TestTint", "property": "color.a",
         "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
        {"path": "Overlay", "component": "TestTint", "property": "enabled",
         "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}]}]})"));
    anim->Play("Glow");
    Frames(1 + 3, 0.1f);  // t = 0.3
    // At 0.3 s green and alpha have gone from 1 to 0.7, and the intensity is 8 * 0.3 = 2.4. A
    // blended level would be 0.9, but an int field keeps the value of the key last passed, 0.
    EXPECT_NEAR(tint->color.r, 1, 1e-5);
    EXPECT_NEAR(tint->color.g, 0.7f, 1e-5);
    EXPECT_NEAR(tint->color.a, 0.7f, 1e-5);
    EXPECT_NEAR(tint->intensity, 2.4f, 1e-5);
    EXPECT_EQ(tint->level, 0) << "whole-number fields step";
    EXPECT_NEAR(fade->color.a, 0.7f, 1e-5);
    EXPECT_NEAR(fade->color.g, 0.4f, 1e-6) << "an alpha track keeps the colour";
    EXPECT_TRUE(fade->Enabled());
    Frames(3, 0.1f);  // t = 0.6
    EXPECT_FALSE(fade->Enabled());
}

TEST_F(DoorWorld, MaterialColourTracksChangeOnlyThatRenderersOwnMaterial) {
    // Both renderers share one material, so a track that wrote into the shared one would also
    // recolour the door.
    auto shared = std::make_shared<Material>();
    shared->SetColor("_Color", Color{0.5f, 0.5f, 0.5f, 1});
    auto* near = handle->AddComponent<MeshRenderer>();
    auto* other = door->AddComponent<MeshRenderer>();
    near->SetSharedMaterial(shared);
    other->SetSharedMaterial(shared);
    anim->AddClip(Clip(R"({"name": "Burn", "tracks": [
        {"path": "Handle", "component": "MeshRenderer", "property": "material._Color",
         "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": [1, 0, 0, 1]}]},
        {"path": "Handle", "component": "MeshRenderer", "property": "material._Color.a",
         "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0.5}]}]})"));
    anim->Play("Burn");
    // After 0.4 s green is 1 - 0.4 = 0.6 and alpha is 1 - 0.5 * 0.4 = 0.8. The colour track's own
    // alpha is 1 throughout, so 0.8 survives because the alpha track is applied after it.
    Frames(1 + 4, 0.1f);  // t = 0.4
    const Color c = near->SharedMaterial()->GetColor("_Color");
    EXPECT_NEAR(c.g, 0.6f, 1e-5);
    EXPECT_NEAR(c.a, 0.8f, 1e-5) << "the alpha track runs after the colour track";
    EXPECT_NE(near->SharedMaterial(), shared);
    EXPECT_EQ(other->SharedMaterial(), shared);
    EXPECT_EQ(shared->GetColor("_Color"), (Color{0.5f, 0.5f, 0.5f, 1}));
    // A material track on a component that has no material is refused when the clip is loaded.
    EXPECT_FALSE(AnimWorld::ClipErrors(R"({"name": "a", "tracks": [{"component": "TestTint",
        "property": "material._Color", "keys": [{"time": 0, "value": [1, 1, 1, 1]}]}]})")
                     .empty());
}

TEST_F(DoorWorld, AMissingTargetIsReportedOnceAndTheRestStillPlays) {
    anim->AddClip(Clip(R"({"name": "Open", "tracks": [
        {"path": "Knob", "property": "position", "keys": [{"time": 0, "value": [1, 1, 1]}]},
        {"path": "Handle", "component": "TestTint", "property": "intensity", "keys": [{"time": 0,
            "value": 1}]},
        {"path": "Handle", "property": "position.y", "keys": [{"time": 0, "value": 0}, {"time": 1,
            "value": 1}]}]})"));
    // Capturing starts before Play, so the messages are caught whether they come from Play or from
    // a frame.
    LogCapture log;
    anim->Play("Open");
    Frames(6, 0.1f);
    EXPECT_NEAR(handle->GetTransform().LocalPosition().y, 0.5f, 1e-5);
    // Two broken tracks give two lines in six frames: one report per track, not one per frame.
    ASSERT_EQ(log.Lines().size(), 2u) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Lines()[0],
              "Animation on 'Door': clip 'Open' (test.anim.json): no object 'Knob' below it");
    EXPECT_EQ(
        log.Lines()[1],
        "Animation on 'Door': clip 'Open' (test.anim.json): 'Door/Handle' has no TestTint for the "
        "track 'intensity'");
}

TEST(AnimationClipLoad, EveryMistakeIsReportedWithItsPlace) {
    struct Case {
        const char* json;
        const char* error;
    };
    // An expected text needs to be just part of one reported error, so some leave out the file
    // name or the end of the message. The texts also fix the form of a place, such as
    // tracks[0].keys[1].time for the second key of the first track.
    const Case cases[] = {
        {R"({"tracks": []})", "test.anim.json: name: a clip written inline needs a \"name\""},
        {R"({"name": "a", "wrapMode": "pingpong"})",
         "test.anim.json: wrapMode: 'pingpong' is not one of"},
        {R"({"name": "a", "speed": 2})", "test.anim.json: speed: unknown field of AnimationClip"},
        {R"({"name": "a", "tracks": [{"property": "colour", "keys": [{"time": 0, "value": 1}]}]})",
         "test.anim.json: tracks[0].property: unknown property 'colour'"},
        {R"({"name": "a", "tracks": [{"property": "position.q", "keys": [{"time": 0,
            "value": 1}]}]})",
         "tracks[0].property: 'position.q' names no part of the property"},
        {R"({"name": "a", "tracks": [{"component": "Nope", "property": "color",
            "keys": [{"time": 0, "value": 1}]}]})",
         "tracks[0].property: unknown component type 'Nope'"},
        {R"({"name": "a", "tracks": [{"component": "TestTint", "property": "colour",
            "keys": [{"time": 0, "value": 1}]}]})",
         "tracks[0].property: TestTint has no field 'colour'"},
        {R"({"name": "a", "tracks": [{"component": "TestTint", "property": "label",
            "keys": [{"time": 0, "value": 1}]}]})",
         "tracks[0].property: field 'label' of TestTint (string) cannot be animated"},
        // A value no float holds: infinite keys would spread NaN through every pose.
        {R"({"name": "a", "tracks": [{"property": "position.x", "keys": [{"time": 0,
            "value": 1e300}]}]})",
         "the number 1e+300 is too large"},
        {R"({"name": "a", "tracks": [{"property": "position.x", "keys": [{"time": 1e300,
            "value": 1}]}]})",
         "the number 1e+300 is too large"},
        {R"({"name": "a", "tracks": [{"property": "position", "keys": []}]})",
         "tracks[0].keys: a track needs at least one key"},
        {R"({"name": "a", "tracks": [{"property": "scale", "keys": [{"time": 1, "value": [1, 1,
            1]}, {"time": 0.5, "value": [1, 1, 1]}]}]})",
         "test.anim.json: tracks[0].keys[1].time: key times must be 0 or more and in order"},
        {R"({"name": "a", "tracks": [{"property": "scale", "keys": [{"time": 0, "value": [1,
            1]}]}]})",
         "tracks[0].keys[0].value: expected [x, y, z]"},
        {R"({"name": "a", "events": [{"time": 0.5, "component": "TestReceiver", "call": "Jump"}]})",
         "test.anim.json: events[0].call: 'TestReceiver' has no operation 'Jump'"},
        {R"({"name": "a", "events": [{"time": 0.5, "component": "PlayerController",
            "call": "OnFootStep"}]})",
         "test.anim.json: events[0].component: unknown component type 'PlayerController'"},
        {R"({"name": "a", "events": [{"time": 0.5, "component": "TestReceiver", "call": "Say",
            "arg": 3}]})",
         "events[0].arg: expected a string"},
        {R"({"name": "a", "events": [{"time": 0.5, "component": "TestReceiver", "call": "OnEnd",
            "arg": 3}]})",
         "events[0].arg: 'OnEnd' takes no argument"},
    };
    for (const Case& c : cases) {
        const auto errors = AnimWorld::ClipErrors(c.json);
        // Without errors there is nothing to search, so the test ends here; a wrong message below
        // still lets the remaining cases run.
        ASSERT_FALSE(errors.empty()) << c.json;
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(c.error) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.error << "\n in " << ::testing::PrintToString(errors);
    }
}

TEST(AnimationClipLoad, LengthIsTheLastKeyOrEventUnlessGiven) {
    auto clip = AnimWorld::Clip(R"({"name": "a", "tracks": [
        {"property": "position.x", "keys": [{"time": 0, "value": 0}, {"time": 1.5, "value": 1}]}],
        "events": [{"time": 2.25, "component": "TestReceiver", "call": "OnEnd"}]})");
    // The last key is at 1.5 s and the last event at 2.25 s; the later of the two sets the length.
    EXPECT_FLOAT_EQ(clip->Length(), 2.25f);
    // A given length stands even for a clip without tracks or events.
    EXPECT_FLOAT_EQ(AnimWorld::Clip(R"({"name": "a", "length": 4})")->Length(), 4.0f);
}

}  // namespace
}  // namespace hm
