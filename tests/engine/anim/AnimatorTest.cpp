// Animator: transitions on triggers, bools, ints and exit times, trigger consumption,
// playback mode; and Animation and Animator data loaded from scene files.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "support/engine/TestApp.h"

#include <fstream>

namespace hm {
namespace {

using test::AnimWorld;

// A mob's body: Idle stands at y 0, Walk bobs between 0 and 1 each second, Attack lifts to
// 5 in 0.5 s and ends, Sit sinks to -1, Knock waits for its trigger from Walk only.
const char* const kMob = R"({
  "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Idle", "type": "int"},
                 {"name": "Attack", "type": "trigger"}, {"name": "Knock", "type": "trigger"},
                 {"name": "Speed", "type": "float", "default": 1}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"name": "idle", "tracks": [{"property": "position.y",
        "keys": [{"time": 0, "value": 0}]}]}},
    {"name": "Walk", "clip": {"name": "walk", "wrapMode": "loop",
        "tracks": [{"property": "position.y",
       "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}, {"time": 1, "value": 0}]}]}},
    {"name": "Attack", "clip": {"name": "attack", "tracks": [{"property": "position.y",
       "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 5}]}]}},
    {"name": "Sit", "clip": {"name": "sit", "tracks": [{"property": "position.y",
        "keys": [{"time": 0, "value": -1}]}]}},
    {"name": "Knock"}],
  "transitions": [
    {"from": "any", "to": "Attack", "conditions": [{"param": "Attack"}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"param": "Walk", "mode": "if"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"param": "Walk", "mode": "ifNot"}]},
    {"from": "Walk", "to": "Knock", "conditions": [{"param": "Knock"}]},
    {"from": "Knock", "to": "Walk", "hasExitTime": true},
    {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Idle", "to": "Sit", "conditions": [{"param": "Idle", "mode": "equals", "value": 2},
                                                 {"param": "Speed", "mode": "less",
                                                     "value": 0.5}]}]})";

// Loads a controller that is expected to be valid; a failure is reported with its errors, and the
// null controller is still returned.
std::shared_ptr<AnimatorController> Controller(const char* json) {
    LoadContext ctx;
    ctx.file = "mob.controller.json";
    auto c = AnimatorController::FromJson(Json::parse(json), ctx);
    EXPECT_TRUE(c) << ::testing::PrintToString(ctx.Errors());
    return c;
}

// A mob under the controller above. The clips' tracks have no path and move the mob itself, so
// Height tells which state's clip is showing and how far it has played.
struct MobWorld : AnimWorld {
    SceneObject* mob = world.CreateObject("Mob_1");
    Animator* animator = mob->AddComponent<Animator>();
    void SetUp() override { animator->SetController(Controller(kMob)); }
    float Height() const { return mob->GetTransform().LocalPosition().y; }
};

TEST_F(MobWorld, ParametersDriveTheTransitions) {
    struct Step {
        std::function<void(Animator&)> act;
        int frames;  // of 0.1 s
        const char* state;
    };
    // The steps run on one animator and build on each other, parameters included. Idle to Sit
    // needs both of its conditions, Idle equal to 2 and Speed below 0.5, so the state holds while
    // Speed is at its default of 1. Attack is entered at time 0; four frames take it to 0.4 s and
    // the fifth reaches 0.5 s, the clip's full length, which is what exit time 1 stands for.
    const Step steps[] = {
        {[](Animator&) {}, 1, "Idle"},
        {[](Animator& a) { a.SetBool("Walk", true); }, 1, "Walk"},
        {[](Animator&) {}, 5, "Walk"},
        {[](Animator& a) { a.SetBool("Walk", false); }, 1, "Idle"},
        {[](Animator& a) { a.SetInteger("Idle", 2); }, 2, "Idle"},  // Speed is still 1
        {[](Animator& a) { a.SetFloat("Speed", 0.2f); }, 1, "Sit"},
        {[](Animator& a) { a.SetTrigger("Attack"); }, 1, "Attack"},  // from any state
        {[](Animator&) {}, 4, "Attack"},                             // 0.4 s of 0.5
        {[](Animator&) {}, 1, "Idle"},                               // exit time reached
    };
    int i = 0;
    // The last step also shows that a frame takes one transition: the conditions for Sit still
    // hold when Attack hands over to Idle, yet the state after that frame is Idle.
    for (const Step& s : steps) {
        s.act(*animator);
        Frames(s.frames, 0.1f);
        EXPECT_EQ(animator->CurrentStateName(), s.state) << "step " << i;
        EXPECT_EQ(animator->CurrentStateHash(), AnimatorController::StringToHash(s.state));
        ++i;
    }
}

TEST_F(MobWorld, ATriggerIsConsumedByTheTransitionItFiresAndWaitsUntilThen) {
    animator->SetTrigger("Knock");  // no transition from Idle tests it
    Frames(3, 0.1f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_TRUE(animator->IsTriggerSet("Knock"));
    // The next two state checks need a frame each: first Idle goes to Walk on the bool, then Walk
    // goes to Knock on the trigger that has been waiting since Idle.
    animator->SetBool("Walk", true);
    Frames(1, 0.1f);
    EXPECT_TRUE(animator->IsInState("Walk"));
    Frames(1, 0.1f);
    EXPECT_TRUE(animator->IsInState("Knock")) << "the waiting trigger fires from Walk";
    EXPECT_FALSE(animator->IsTriggerSet("Knock"));
    // Knock has no clip, so its exit time counts as reached and it goes straight back to Walk. The
    // bool is still true, so Walk would be left again just if the trigger were still set.
    Frames(1, 0.1f);
    EXPECT_TRUE(animator->IsInState("Walk")) << "a state without a clip is done at once";
    Frames(3, 0.1f);
    EXPECT_TRUE(animator->IsInState("Walk")) << "consumed: it does not fire again";

    animator->SetTrigger("Attack");
    // Set and reset between two frames, so the transition from any state to Attack must not see
    // the trigger.
    animator->ResetTrigger("Attack");
    Frames(1, 0.1f);
    EXPECT_TRUE(animator->IsInState("Walk"));
}

TEST_F(MobWorld, TheCurrentStatesClipShowsFromItsFirstFrame) {
    animator->SetBool("Walk", true);
    Frames(1, 0.1f);
    EXPECT_NEAR(Height(), 0, 1e-5) << "entered and shown at time 0";
    // Walk rises from 0 to 1 in 0.5 s, so 0.3 s give 0.3 / 0.5 = 0.6.
    Frames(3, 0.1f);
    EXPECT_NEAR(Height(), 0.6f, 1e-5);
    animator->SetTrigger("Attack");
    // Attack starts at its own time 0, so the height drops to 0 at once, with no blend from Walk.
    Frames(1, 0.1f);
    EXPECT_NEAR(Height(), 0, 1e-5);
    // 0.2 s of the 0.5 s clip are the fraction 0.4, and 5 * 0.4 = 2 is the height.
    Frames(2, 0.1f);
    EXPECT_NEAR(Height(), 2, 1e-5);
    EXPECT_NEAR(animator->CurrentStateNormalizedTime(), 0.4f, 1e-5);
    // Play enters Sit directly, although the conditions of the transition to it do not hold.
    // Nothing leads out of Sit while Attack is unset, so its single key at -1 shows.
    EXPECT_TRUE(animator->Play("Sit"));
    Frames(1, 0.1f);
    EXPECT_NEAR(Height(), -1, 1e-5);
    EXPECT_FALSE(animator->Play("Fly"));
}

TEST_F(MobWorld, PlaybackModeFreezesPoseStateAndTransitions) {
    animator->SetBool("Walk", true);
    // One frame to enter Walk and two to advance it: time 0.2 s, a height of 0.4.
    Frames(1 + 2, 0.1f);
    const float frozen = Height();
    animator->StartPlayback();
    EXPECT_TRUE(animator->IsInPlayback());
    animator->SetTrigger("Attack");
    // One second of frames would fire the trigger and move the clip if playback mode did not hold
    // both.
    Frames(10, 0.1f);
    EXPECT_TRUE(animator->IsInState("Walk"));
    EXPECT_FLOAT_EQ(Height(), frozen);
    EXPECT_NEAR(animator->CurrentStateTime(), 0.2f, 1e-5);
    animator->StopPlayback();
    Frames(1, 0.1f);
    EXPECT_TRUE(animator->IsInState("Attack")) << "the trigger waited through playback";

    // The Walk bool is still true, so Idle goes back to Walk; the clip time of 0 then shows that
    // speed 0 stops the clip while parameters are still tested.
    animator->SetSpeed(0);
    animator->Play("Idle");
    Frames(3, 0.1f);
    EXPECT_TRUE(animator->IsInState("Walk")) << "speed 0 still lets transitions run";
    EXPECT_NEAR(animator->CurrentStateTime(), 0, 1e-6) << "but the clip stands still";
}

TEST_F(MobWorld, UnknownParametersAreReportedOncePerName) {
    LogCapture log;
    // Three uses of the bool name Run, two sets and a get, make one message. Walk exists as a
    // bool, so setting it as an int gives a message of its own.
    animator->SetBool("Run", true);
    animator->SetBool("Run", true);
    animator->SetInteger("Walk", 1);  // a bool, not an int
    EXPECT_FALSE(animator->GetBool("Run"));
    ASSERT_EQ(log.Lines().size(), 2u) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Lines()[0], "Animator on 'Mob_1': no bool parameter 'Run'");
    EXPECT_EQ(log.Lines()[1], "Animator on 'Mob_1': no int parameter 'Walk'");
    // The refused int write has not changed the bool of the same name.
    EXPECT_FALSE(animator->GetBool("Walk"));
}

TEST(AnimatorControllerLoad, MistakesAreReportedWithTheirPlace) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The expected texts lead from the file over the place, such as transitions[0].conditions[0],
    // to the type and field at fault. The cases cover required parts, names that must be unique or
    // must exist, modes and defaults that have to fit the parameter's type, and 1e300, which fits
    // a double but not a float.
    const Case cases[] = {
        {R"({"states": []})",
         "mob.controller.json: AnimatorController.states: a controller needs at least one state"},
        {R"({"parameters": []})", "mob.controller.json: AnimatorController.states: missing"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})",
         "mob.controller.json: AnimatorController.defaultState: no state 'B'"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "mob.controller.json: states[1]: AnimatorState.name: a second state 'A'"},
        {R"({"states": [{"name": "A", "speed": "fast"}]})",
         "mob.controller.json: states[0]: AnimatorState.speed: expected a number, found a string"},
        {R"({"states": [{"clip": null}]})",
         "mob.controller.json: states[0]: AnimatorState.name: missing"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B",
            "hasExitTime": true}]})",
         "mob.controller.json: transitions[0]: AnimatorTransition.to: no state 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "mob.controller.json: transitions[0]: AnimatorTransition.conditions: a transition needs "
         "conditions or an exit time"},
        {R"({"parameters": [{"name": "W", "type": "bool"}], "states": [{"name": "A"}],
            "transitions": [{"from": "any", "to": "A", "conditions": [{"param": "Run"}]}]})",
         "mob.controller.json: transitions[0].conditions[0]: AnimatorCondition.param: no "
         "parameter 'Run'"},
        {R"({"parameters": [{"name": "W", "type": "bool"}], "states": [{"name": "A"}],
            "transitions": [{"from": "any", "to": "A", "conditions": [{"param": "W",
                "mode": "greater", "value": 1}]}]})",
         "mob.controller.json: transitions[0].conditions[0]: AnimatorCondition.mode: 'greater' "
         "does not fit the parameter's type"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A"}],
            "transitions": [{"from": "any", "to": "A", "conditions": [{"param": "N"}]}]})",
         "transitions[0].conditions[0]: AnimatorCondition.mode: an int or float condition needs a "
         "\"mode\" and a \"value\""},
        {R"({"parameters": [{"name": "N", "type": "number"}], "states": [{"name": "A"}]})",
         "mob.controller.json: parameters[0]: AnimatorParameter.type: 'number' is not one of the "
         "names of this value"},
        {R"({"parameters": [{"name": "N", "type": "int", "default": true}],
            "states": [{"name": "A"}]})",
         "mob.controller.json: parameters[0]: AnimatorParameter.default: does not fit the "
         "parameter's type"},
        {R"({"parameters": [{"name": "N", "type": "float", "default": 1e300}],
            "states": [{"name": "A"}]})",
         "mob.controller.json: parameters[0]: AnimatorParameter.default: the number 1e+300 is too "
         "large"},
        {R"({"states": [{"name": "A", "speed": 1e300}]})",
         "mob.controller.json: states[0]: AnimatorState.speed: the number 1e+300 is too large"},
        {R"({"states": [{"name": "A", "clip": {"tracks": []}}]})",
         "mob.controller.json: states[0].clip: AnimationClip.name: a clip written inline needs a "
         "\"name\""},
    };
    for (const Case& c : cases) {
        // A fresh context per case, so errors from an earlier case cannot satisfy a later one.
        LoadContext ctx;
        ctx.file = "mob.controller.json";
        EXPECT_FALSE(AnimatorController::FromJson(Json::parse(c.json), ctx)) << c.json;
        const auto& errors = ctx.Errors();
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(c.error) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.error << "\n in " << ::testing::PrintToString(errors);
    }
}

// Scene files that use clip and controller assets from a data folder of their own.
struct AnimScene : AnimWorld {
    // The order of these members matters: resources takes the folder, and file takes resources and
    // project, so what is used must be declared before its user.
    std::filesystem::path dir = test::MakeTempDir("hm-anim");
    Resources resources{dir};
    ProjectSettings project;
    SceneFile file{world, resources, project};

    ~AnimScene() override {
        // With an error code, a failed removal is reported through ec instead of thrown; an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& path, const std::string& text) {
        // An ofstream does not create folders, so the parent has to exist first. The temporary
        // stream below is closed at the end of its statement, so the text is written out before a
        // test loads the file.
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    void SetUp() override {
        // The asset name anim/gate stands for anim/gate.anim.json, and anim/mob for
        // anim/mob.controller.json. This clip gives no name and gets one from its file. The bars
        // rise 3 units in 2 s, so 1.5 units a second.
        Write("anim/gate.anim.json", R"({"tracks": [{"path": "Bars", "property": "position.y",
            "keys": [{"time": 0, "value": 0}, {"time": 2, "value": 3}]}]})");
        // Broken on purpose: hight is no property. Like lost.controller.json, which refers to a
        // clip that is not written here, it does not disturb scenes that leave it out.
        Write("anim/bad.anim.json", R"({"tracks": [{"path": "Bars", "property": "hight",
            "keys": [{"time": 0, "value": 0}]}]})");
        Write("anim/mob.controller.json", kMob);
        Write("anim/lost.controller.json",
              R"({"states": [{"name": "Idle", "clip": {"asset": "anim/idle"}}]})");
    }
    SceneLoadResult Load(const std::string& text) {
        // level.json is just the name that errors carry; the scene is parsed from the text and no
        // such file is written.
        return file.LoadJson(Json::parse(text), "level.json");
    }
    std::string Errors(const SceneLoadResult& r) {
        return ::testing::PrintToString(r.status.Errors());
    }
};

TEST_F(AnimScene, AnAnimationFromASceneFilePlaysItsDefaultClip) {
    auto r = Load(R"({"objects": [{"name": "Trigger_Activate_Gate", "components": [
        {"type": "Animation", "clip": "Gate_Animation", "playAutomatically": true,
         "clips": [{"asset": "anim/gate"},
                   {"name": "Gate_Animation", "tracks": [{"path": "Bars", "property": "position.x",
                     "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}]}]}],
        "children": [{"name": "Bars"}]},
        {"name": "Mob_1", "components": [{"type": "Animator",
            "controller": {"asset": "anim/mob"}}]}]})");
    ASSERT_TRUE(r.Ok()) << Errors(r);
    auto* anim = world.Find("Trigger_Activate_Gate")->GetComponent<Animation>();
    EXPECT_EQ(anim->ClipCount(), 2);
    EXPECT_EQ(anim->Clip()->Name(), "Gate_Animation");
    EXPECT_TRUE(anim->IsPlaying("Gate_Animation"));
    ASSERT_TRUE(anim->State("gate")) << "a clip file is named after the file";
    // Six frames reach 0.5 s, and 2 units a second put the bars at x 1. The gate clip would have
    // moved y instead.
    Frames(1 + 5, 0.1f);
    EXPECT_NEAR(world.Find("Trigger_Activate_Gate/Bars")->GetTransform().LocalPosition().x, 1,
                1e-5);
    auto* animator = world.Find("Mob_1")->GetComponent<Animator>();
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetTrigger("Attack");
    Frames(1, 0.1f);
    EXPECT_TRUE(animator->IsInState("Attack"));
}

TEST_F(AnimScene, BadClipReferencesAreLoadErrorsNamingTheFiles) {
    struct Case {
        const char* components;
        const char* error;
    };
    // The first two cases make the same mistake with clip and clips in either order: the default
    // is checked at whichever field comes second, and the error names that field. An error inside
    // an asset names the asset's file; for the controller the scene's place stands in front of it.
    const Case cases[] = {
        {R"({"type": "Animation", "clips": [{"asset": "anim/gate"}], "clip": "Gaet"})",
         "level.json: Gate: Animation.clip: no clip 'Gaet' among the clips"},
        {R"({"type": "Animation", "clip": "Gaet", "clips": [{"asset": "anim/gate"}]})",
         "level.json: Gate: Animation.clips: the default clip 'Gaet' is not among these clips"},
        {R"({"type": "Animation", "clips": [{"asset": "anim/missing"}]})",
         "level.json: Gate: Animation.clips[0]: no asset 'anim/missing'"},
        {R"({"type": "Animation", "clips": [{"asset": "anim/bad"}]})",
         "anim/bad.anim.json: tracks[0]: AnimationTrack.property: unknown property 'hight'"},
        {R"({"type": "Animation", "clips": [{"asset": "anim/gate"}, {"asset": "anim/gate"}]})",
         "Animation.clips[1]: a second clip named 'gate'"},
        {R"({"type": "Animator", "controller": {"asset": "anim/lost"}})",
         "level.json: Gate: Animator.controller: anim/lost.controller.json: states[0]: "
         "AnimatorState.clip: no asset 'anim/idle'"},
    };
    // The cases share one world. A failed load leaves no Gate behind, so a later case does not
    // meet the object of an earlier one.
    for (const Case& c : cases) {
        auto r = Load(std::string(R"({"objects": [{"name": "Gate", "components": [)") +
                      c.components + "]}]}");
        EXPECT_FALSE(r.Ok()) << c.components;
        const bool found =
            std::any_of(r.status.Errors().begin(), r.status.Errors().end(),
                        [&](const std::string& e) { return e.find(c.error) != std::string::npos; });
        EXPECT_TRUE(found) << c.error << "\n in " << Errors(r);
        EXPECT_EQ(world.Find("Gate"), nullptr) << "nothing of a failed scene stays";
    }
}

// In a running application the animation system is installed and clips advance in the
// frames of the headless runner.
TEST_F(AnimScene, TheApplicationInstallsTheAnimationSystem) {
    test::TestAppOptions options;
    options.dataDir = dir;
    // The component gives neither a default clip nor playAutomatically, yet the bars are expected
    // to move: the one clip listed serves as the default and starts on its own.
    test::TestApp app(Json::parse(R"({"objects": [{"name": "Gate", "components": [
        {"type": "Animation", "clips": [{"asset": "anim/gate"}]}],
            "children": [{"name": "Bars"}]}]})"),
                      options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // Sixty frames of 1/60 s, of which the first shows time 0, leave 59/60 s of movement; at 1.5
    // units a second that is a height of 1.475.
    app.RunFor(1.0);
    // The first frame shows time 0, so one second of frames reaches 1 s less one frame.
    EXPECT_NEAR(app.Find("Gate/Bars")->GetTransform().LocalPosition().y, 1.5f * (1 - 1 / 60.0f),
                1e-3);
}

}  // namespace
}  // namespace hm
