// Clips of skinned models: keys sampled at and between for each interpolation, a clip
// file that names an animation of a model, and the animator's cross-fades.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "engine/mesh/ModelAnimation.h"

namespace hm {
namespace {

using test::AnimWorld;

// Builds one channel for the node "Hips". The caller must pass exactly three values, one for each
// key time; tangents and another path are set on the returned channel afterwards.
ModelAnimation::Channel Channel(ModelAnimation::Property property,
                                ModelAnimation::Interpolation interpolation,
                                std::vector<Vec4> values) {
    ModelAnimation::Channel c;
    c.path = "Hips";
    c.property = property;
    c.interpolation = interpolation;
    // The spans are 1 s and 2 s long on purpose of the checks below: at 2 s the fraction within
    // the second span is (2 - 1) / 2 = 0.5, which comes out wrong if the time is not divided by
    // the length of the span.
    c.times = {0, 1, 3};
    c.values = std::move(values);
    return c;
}

TEST(ModelClipTracks, SampledAtAndBetweenKeysForEachInterpolation) {
    using P = ModelAnimation::Property;
    using I = ModelAnimation::Interpolation;
    // A turn by 90° about z has the quaternion (0, 0, sin 45°, cos 45°), in the order x, y, z, w,
    // and both the sine and the cosine are sqrt(0.5).
    const float s = std::sqrt(0.5f);
    ModelAnimation a;
    a.name = "Test";
    a.length = 3;
    a.channels.push_back(
        Channel(P::Translation, I::Linear, {Vec4(0, 0, 0, 0), Vec4(2, 0, 0, 0), Vec4(2, 4, 0, 0)}));
    a.channels.push_back(
        Channel(P::Scale, I::Step, {Vec4(1, 1, 1, 0), Vec4(2, 2, 2, 0), Vec4(3, 3, 3, 0)}));
    // Identity, 90° about z, 180° about z: slerp gives 45° at t 0.5 and 135° at t 2.
    a.channels.push_back(
        Channel(P::Rotation, I::Linear, {Vec4(0, 0, 0, 1), Vec4(0, 0, s, s), Vec4(0, 0, 1, 0)}));
    // A cubic spline 0 → 1 over 1 s with slopes 0 at both ends: smoothstep, 0.5 half-way and
    // 0.15625 at a quarter; from 1 to 3 s, 1 → 1, leaving with slope 1 and arriving flat.
    auto cubic = Channel(P::Translation, I::CubicSpline,
                         {Vec4(0, 0, 0, 0), Vec4(1, 0, 0, 0), Vec4(1, 0, 0, 0)});
    // The first channel already moves "Hips", so the spline gets a node of its own and the two
    // translations stay apart.
    cubic.path = "Hips/Spine";
    // There is one tangent for each key, as units per second. A span uses the out-tangent of its
    // first key and the in-tangent of its second, so only the middle out-tangent bends the curve
    // here.
    cubic.inTangents = {Vec4(0), Vec4(0), Vec4(0)};
    cubic.outTangents = {Vec4(0), Vec4(1, 0, 0, 0), Vec4(0)};
    a.channels.push_back(cubic);
    auto clip = AnimationClip::FromModelAnimation(a, WrapMode::Loop);
    // Each channel becomes one track, in the order the channels were added. The indices below rely
    // on that, so a wrong count has to end the test here.
    ASSERT_EQ(clip->Tracks().size(), 4u);
    EXPECT_FLOAT_EQ(clip->Length(), 3);
    const auto& move = clip->Tracks()[0];
    const auto& scale = clip->Tracks()[1];
    const auto& turn = clip->Tracks()[2];
    const auto& spline = clip->Tracks()[3];
    EXPECT_EQ(turn.property, TrackProperty::Orientation);
    struct Case {
        float time;
        Vec3 position, scale;
        float turnDegrees, spline;
    };
    // Hermite from 1 to 3 s at u = 0.5: 0.5·1 + 0.125·2 s·1 + 0.5·1 + 0 = 1.25.
    const Case cases[] = {
        {0, {0, 0, 0}, {1, 1, 1}, 0, 0},        {0.25f, {0.5f, 0, 0}, {1, 1, 1}, 22.5f, 0.15625f},
        {0.5f, {1, 0, 0}, {1, 1, 1}, 45, 0.5f}, {1, {2, 0, 0}, {2, 2, 2}, 90, 1},
        {2, {2, 2, 0}, {2, 2, 2}, 135, 1.25f},  {3, {2, 4, 0}, {3, 3, 3}, 180, 1},
        {5, {2, 4, 0}, {3, 3, 3}, 180, 1},
    };
    // The last case lies past the final key at 3 s. Although the clip is made with Loop, a track
    // evaluated at 5 s holds its last value: wrapping the time is not the track's work.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(Distance(Vec3(move.Evaluate(c.time)), c.position), 0, 1e-5f);
        // Step keeps the value of the key before: at 2 s the scale is still 2, and it becomes 3
        // only on reaching the key at 3 s.
        EXPECT_NEAR(Distance(Vec3(scale.Evaluate(c.time)), c.scale), 0, 1e-5f);
        const Vec4 q = turn.Evaluate(c.time);
        // Blending the components without normalizing would fail here: half-way between identity
        // and 90° the length would be cos 22.5°, about 0.924.
        EXPECT_NEAR(glm::length(q), 1, 1e-5f);
        EXPECT_NEAR(q.x, 0, 1e-5f);
        EXPECT_NEAR(q.y, 0, 1e-5f);
        // For a turn about z alone, z is the sine and w the cosine of half the angle, so 45° reads
        // back from (0.383, 0.924). The sign matters too: the negated quaternion is the same
        // rotation but would read as 45 - 360 = -315.
        EXPECT_NEAR(2 * std::atan2(q.z, q.w) * kRad2Deg, c.turnDegrees, 1e-3f);
        EXPECT_NEAR(spline.Evaluate(c.time).x, c.spline, 1e-5f);
    }
}

// A state's clip from a model file; a fade over 1 s from a pose at x 0 to one at x 2.
struct FadeWorld : AnimWorld {
    // Members are initialized in the order they are declared, so body must stay above hips and
    // animator, which both use it. The clips' path "Hips" is the name of this child, seen from the
    // object that holds the animator.
    SceneObject* body = world.CreateObject("Mob");
    SceneObject* hips = world.CreateObject("Hips", &body->GetTransform());
    Animator* animator = body->AddComponent<Animator>();

    // Makes a clip of a single key for each property, so its pose is the same at every moment.
    // What the tests read from the hips then depends on the fade alone and not on how far either
    // clip has played.
    static std::shared_ptr<AnimationClip> Pose(const char* name, Vec4 position, Vec4 rotation) {
        ModelAnimation a;
        a.name = name;
        a.length = 1;
        ModelAnimation::Channel move;
        move.path = "Hips";
        move.times = {0};
        move.values = {position};
        // The copy keeps the path and the key time, and only the property and the value are
        // replaced. The move channel relies on Translation being the default property.
        ModelAnimation::Channel turn = move;
        turn.property = ModelAnimation::Property::Rotation;
        turn.values = {rotation};
        a.channels = {move, turn};
        return AnimationClip::FromModelAnimation(a, WrapMode::Loop);
    }

    void SetUp() override {
        LoadContext ctx;
        auto controller = AnimatorController::FromJson(Json::parse(R"({
          "parameters": [{"name": "Walk", "type": "bool"}],
          "states": [{"name": "Idle"}, {"name": "Walk"}],
          "transitions": [
            {"from": "Idle", "to": "Walk", "duration": 1,
             "conditions": [{"param": "Walk", "mode": "if"}]},
            {"from": "Walk", "to": "Idle", "conditions": [{"param": "Walk", "mode": "ifNot"}]}]})"),
                                                       ctx);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null controller.
        ASSERT_TRUE(controller) << ::testing::PrintToString(ctx.Errors());
        // The controller's states get their clips here, as a clip file naming a model's
        // animation would give them.
        auto& states = const_cast<std::vector<AnimatorController::State>&>(controller->States());
        // The indices follow the order of "states" in the JSON: 0 is Idle, 1 is Walk. The clips
        // are put in before the animator receives the controller.
        const float s = std::sqrt(0.5f);
        states[0].clip = Pose("Idle", Vec4(0, 0, 0, 0), Vec4(0, 0, 0, 1));
        states[1].clip = Pose("Walk", Vec4(2, 0, 0, 0), Vec4(0, 0, s, s));
        animator->SetController(controller);
    }
    float X() const { return hips->GetTransform().LocalPosition().x; }
    float TurnDegrees() const { return QuatToEuler(hips->GetTransform().LocalRotation()).z; }
};

TEST_F(FadeWorld, ACrossFadeIsHalfWayAtHalfItsDurationAndDoneAtItsEnd) {
    // One frame in Idle writes its pose to the hips before anything changes.
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(X(), 0);
    animator->SetBool("Walk", true);
    Frames(1, 0.1f);  // the transition fires: the old pose still shows
    // The state being faded to counts as the current one from the first frame of the fade, while
    // its pose still has no weight.
    EXPECT_TRUE(animator->IsInState("Walk"));
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_NEAR(X(), 0, 1e-5f);
    // The frame that fired the transition added nothing to the fade, so these five bring it to 0.5
    // of 1 s: x is 0.5 * 2 = 1 and the turn half of 90°.
    Frames(5, 0.1f);
    EXPECT_NEAR(X(), 1, 1e-4f);
    EXPECT_NEAR(TurnDegrees(), 45, 0.01f);
    Frames(4, 0.1f);
    EXPECT_NEAR(X(), 1.8f, 1e-4f);
    // This is the tenth frame after the firing one, which completes the 1 s.
    Frames(1, 0.1f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(X(), 2, 1e-5f);
    EXPECT_NEAR(TurnDegrees(), 90, 0.01f);
    // Without a duration the way back is a cut.
    animator->SetBool("Walk", false);
    Frames(1, 0.1f);
    EXPECT_NEAR(X(), 0, 1e-5f);
}

TEST_F(FadeWorld, PlaybackModeStopsAFadeWhereItIs) {
    Frames(1, 0.1f);
    animator->SetBool("Walk", true);
    // The first of the three frames fires the transition and the other two advance it by 0.25 s
    // each.
    Frames(3, 0.25f);  // 0.5 s into the fade
    EXPECT_NEAR(X(), 1, 1e-4f);
    animator->StartPlayback();
    // These frames add up to 2.5 s, more than enough to finish the fade if playback mode let it
    // advance.
    Frames(10, 0.25f);
    EXPECT_NEAR(X(), 1, 1e-4f);
    EXPECT_TRUE(animator->IsInTransition());
    animator->StopPlayback();
    // Only the remaining 0.5 s is needed, so the fade goes on from where it was held instead of
    // starting again or jumping ahead.
    Frames(2, 0.25f);
    EXPECT_NEAR(X(), 2, 1e-4f);
}

TEST(ModelClipFiles, AClipFileNamesAnAnimationOfAModel) {
    // The model comes from the project's own data folder. The length and the track count expected
    // below describe its "Walk" animation and have to follow any change to it.
    Resources resources{HM_SOURCE_DIR "/data"};
    struct Case {
        const char* json;
        const char* error;  // empty: loads
    };
    const Case cases[] = {
        {R"({"model": "models/monster", "clip": "Walk", "wrapMode": "loop"})", ""},
        {R"({"model": "models/monster", "clip": "Wlak"})",
         "'models/monster' has no animation 'Wlak'"},
        {R"({"clip": "Walk"})", "\"clip\" names an animation of a \"model\", and there is none"},
        {R"({"model": "models/nothing", "clip": "Walk"})", "models/nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LoadContext ctx;
        // The context supplies both the resources through which the model is found and the file
        // name that must appear in each error.
        ctx.resources = &resources;
        ctx.file = "anim/monster_walk.anim.json";
        auto clip = AnimationClip::FromJson(Json::parse(c.json), "monster_walk", ctx);
        if (!*c.error) {
            ASSERT_TRUE(clip) << ::testing::PrintToString(ctx.Errors());
            EXPECT_EQ(clip->Wrap(), WrapMode::Loop);
            EXPECT_NEAR(clip->Length(), 1.1333f, 1e-3f);
            EXPECT_EQ(clip->Tracks().size(), 66u);
            continue;
        }
        EXPECT_FALSE(clip);
        ASSERT_FALSE(ctx.Errors().empty());
        // The first error has to carry the reason as well as the clip file, even where the model
        // is what is missing.
        EXPECT_NE(ctx.Errors().front().find(c.error), std::string::npos) << ctx.Errors().front();
        EXPECT_NE(ctx.Errors().front().find("monster_walk.anim.json"), std::string::npos)
            << ctx.Errors().front();
    }
}

}  // namespace
}  // namespace hm
