// The skinned monster drawn by the GL renderer: two poses of its clips differ on screen where
// its arm is, and nowhere near its feet. Without GPU skinning both pictures would show the
// bind pose.
#include <gtest/gtest.h>

#include <algorithm>

#include "GlSceneFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipBinding.h"
#include "engine/data/Resources.h"
#include "engine/mesh/SkinnedModel.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace hm {
namespace {

struct SkinnedMonster : test::GlScene {
    Resources resources{HM_DATA_DIR};
    std::shared_ptr<SkinnedModel> model;
    SceneObject* monster = nullptr;
    Camera* camera = nullptr;
    Light* sunLight = nullptr;

    void SetUp() override {
        GlScene::SetUp();
        if (IsSkipped()) return;
        Status status;
        model = resources.Load<SkinnedModel>("models/monster", &status);
        ASSERT_TRUE(model) << status.Text();
        camera = AddCamera({0, 1.1f, -2.6f});
        camera->fieldOfView = 60;
        SceneObject* sun = world->CreateObject("Sun");
        sun->GetTransform().SetRotation(EulerToQuat({20, 10, 0}));
        sunLight = sun->AddComponent<Light>();
        sunLight->type = LightType::Directional;
        sunLight->intensity = 1.2f;
        monster = world->CreateObject("Monster");
        monster->GetTransform().SetRotation(EulerToQuat({0, 180, 0}));  // facing the camera
        SceneObject* body = world->CreateObject("Body", &monster->GetTransform());
        auto* renderer = body->AddComponent<SkinnedMeshRenderer>();
        renderer->model = model;
        renderer->SetSharedMaterial(MakeMaterial("Standard", {1, 1, 1, 1}));
        renderer->Rebind();
    }

    // The monster posed by `clip` at `time`, drawn.
    void Pose(const char* clip, float time) {
        const ModelAnimation* animation = model->FindAnimation(clip);
        ASSERT_TRUE(animation) << clip;
        ClipBinding(*monster, AnimationClip::FromModelAnimation(*animation, WrapMode::Once))
            .Sample(time);
        DrawFrame();
    }

    // Pixel (from the top left) where a point of a bone's object shows.
    std::pair<int, int> PixelOf(const char* path, float along = 0.5f) const {
        const Transform* a = monster->GetTransform().Find(path);
        const Transform* b = a && a->ChildCount() > 0 ? a->Child(0) : nullptr;
        EXPECT_TRUE(a && b) << path;
        if (!a || !b) return {0, 0};
        const Vec3 p = a->Position() + (b->Position() - a->Position()) * along;
        const Vec3 s = camera->WorldToScreenPoint(p);
        return {static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)};
    }

    // The brightest of the 3 × 3 pixels around (x, y).
    int Brightness(std::pair<int, int> at) const {
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = std::clamp(at.first + dx, 0, kWidth - 1);
                const int y = std::clamp(at.second + dy, 0, kHeight - 1);
                const test::Rgb c = At(x, y);
                best = std::max(best, (c.r + c.g + c.b) / 3);
            }
        }
        return best;
    }
};

constexpr const char* kForearm = "Hips/Spine/Chest/Shoulder.R/UpperArm.R/Forearm.R";
constexpr const char* kShin = "Hips/Thigh.L/Shin.L";

TEST_F(SkinnedMonster, TwoPosesDifferWhereItsArmIs) {
    Pose("Idle0", 0);
    const auto armDown = PixelOf(kForearm);
    const auto shin = PixelOf(kShin);
    const int downAtDown = Brightness(armDown), shinAtRest = Brightness(shin);
    Pose("Attack", 0.3f);  // both arms raised over the head
    const auto armUp = PixelOf(kForearm);
    const int downAtUp = Brightness(armDown), upAtUp = Brightness(armUp),
              shinRaised = Brightness(shin);
    Pose("Idle0", 0);
    const int upAtDown = Brightness(armUp);
    SCOPED_TRACE(::testing::Message()
                 << "forearm down at " << armDown.first << "," << armDown.second << ", up at "
                 << armUp.first << "," << armUp.second);
    EXPECT_LT(armUp.second + 10, armDown.second);  // the raised arm is higher on screen
    EXPECT_GT(downAtDown, 40);                     // the hanging forearm is lit where it hangs...
    EXPECT_LT(downAtUp, 15);                       // ...and gone from there once raised
    EXPECT_GT(upAtUp, 40);  // the raised forearm is drawn where its bone went
    EXPECT_LT(upAtDown, 15);
    EXPECT_GT(shinAtRest, 40);  // the leg stays where it was
    EXPECT_NEAR(shinRaised, shinAtRest, 25);
}

// A lamp up to the monster's left throws its shadow on the floor to its right: where the
// raised forearm's shadow falls in the attack pose, the floor is dark in that pose and lit
// when the arm hangs. Casters drawn in their bind pose would put the same shadow there in
// both poses (or in neither).
TEST_F(SkinnedMonster, ItsShadowFollowsItsPose) {
    sunLight->intensity = 0;
    render->Settings().ambientLight = Color{0.05f, 0.05f, 0.05f, 1};
    AddMesh("plane", {0, 0, 0}, MakeMaterial("Standard", {0.8f, 0.8f, 0.8f, 1}));
    const Vec3 lamp{-2.0f, 3.5f, 0.3f};
    SceneObject* o = world->CreateObject("Lamp");
    o->GetTransform().SetPosition(lamp);
    Light* light = o->AddComponent<Light>();
    light->type = LightType::Point;
    light->intensity = 2.0f;
    light->range = 12;
    light->shadows = true;
    camera->GetTransform().SetPosition({1.4f, 3.2f, -3.2f});
    camera->GetTransform().SetRotation(
        LookRotation(Normalized(Vec3(1.6f, 0, 0.3f) - Vec3(1.4f, 3.2f, -3.2f)), kVecUp));

    Pose("Attack", 0.3f);
    // Where the middle of the raised forearm throws its shadow on the floor (y = 0).
    const Transform* a = monster->GetTransform().Find(kForearm);
    ASSERT_TRUE(a && a->ChildCount() > 0);
    const Vec3 arm = (a->Position() + a->Child(0)->Position()) * 0.5f;
    ASSERT_GT(arm.y, 1.0f) << "the arm is raised";
    const Vec3 floor = lamp + (arm - lamp) * (lamp.y / (lamp.y - arm.y));
    const Vec3 s = camera->WorldToScreenPoint(floor);
    const std::pair<int, int> at{static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)};
    ASSERT_TRUE(at.first > 2 && at.first < kWidth - 3 && at.second > 2 && at.second < kHeight - 3)
        << at.first << "," << at.second;
    SCOPED_TRACE(::testing::Message() << "the arm's shadow at " << floor.x << "," << floor.z
                                      << ", pixel " << at.first << "," << at.second);
    // The darkest of the 3 × 3 pixels around it: the forearm's shadow is a few pixels wide.
    const auto darkest = [&] {
        int least = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const test::Rgb c = At(at.first + dx, at.second + dy);
                least = std::min(least, (c.r + c.g + c.b) / 3);
            }
        return least;
    };
    const int shadowed = darkest();
    light->shadows = false;
    Pose("Attack", 0.3f);
    const int lit = darkest();
    light->shadows = true;
    Pose("Idle0", 0);
    const int hanging = darkest();
    EXPECT_GT(lit, 40) << "the floor is lit there without shadows";
    EXPECT_LT(shadowed, lit / 2) << "the raised arm's shadow";
    EXPECT_GT(hanging, lit * 4 / 5) << "no shadow there once the arm hangs";
}

}  // namespace
}  // namespace hm
