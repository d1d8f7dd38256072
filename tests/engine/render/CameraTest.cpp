/*
 * Checks where a camera sends its rays, that screen and world points convert back into each other,
 * and which camera counts as the main one. The fixture loads one turned camera from JSON into a
 * headless app whose screen is 1280 × 720, and the ray tests compare what the camera answers with
 * its own transform. The later tests build bare worlds by hand and change tags, enabled flags and
 * depth step by step, so each expectation rests on the steps before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

// The null renderer of a headless run serves cameras as a window would.
class HeadlessCamera : public ::testing::Test {
protected:
    test::TestApp app{Json::parse(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [1, 2, 3], "rotation": [10, 30, 0],
         "components": [{"type": "Camera", "fieldOfView": 60}]}]})")};

    // Dereferences without a check, so each test asserts app.Ok() before it calls this.
    Camera& Cam() { return *app.Get<Camera>("Cam"); }
};

TEST_F(HeadlessCamera, RendererIsTheNullOneWithTheConfiguredScreen) {
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    auto* render = app.GetWorld().TryService<RenderSystem>();
    ASSERT_NE(render, nullptr);
    EXPECT_TRUE(render->IsNull());
    EXPECT_EQ(render->ScreenSize(), Vec2(1280, 720));
    EXPECT_EQ(Camera::Main(app.GetWorld()), &Cam());
}

TEST_F(HeadlessCamera, RayThroughTheCentreRunsAlongForward) {
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    const Ray ray = Cam().ScreenPointToRay({640, 360});
    const Vec3 forward = Cam().GetTransform().Forward();
    // Two unit vectors have a dot product of 1 only when they point the same way; the tolerance of
    // 1e-5 still allows about 0.26° between them.
    EXPECT_NEAR(Dot(ray.direction, forward), 1.0f, 1e-5f);
    // It starts on the near plane, straight ahead of the camera.
    EXPECT_NEAR(Distance(ray.origin, Vec3(1, 2, 3) + forward * Cam().nearClip), 0.0f, 1e-4f);
}

TEST_F(HeadlessCamera, RaysThroughTheCornersOpenAtTheAngleTheFieldOfViewGives) {
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // Half the vertical view spans tan(30°) at unit distance, half the horizontal one
    // tan(30°) × 16/9; the corner ray's angle to forward follows from both.
    const double t = std::tan(30.0 * 3.14159265358979 / 180.0);
    const double a = 1280.0 / 720.0;
    // With t = 0.577 and a = 1.778 the root is 1.178, so each corner ray stands about 49.66° from
    // forward.
    const double expected = std::atan(std::sqrt(t * t + a * a * t * t)) * 180.0 / 3.14159265358979;
    const Transform& tr = Cam().GetTransform();
    struct Corner {
        Vec2 screen;
        float right, up;  // signs of the ray's sideways parts
    };
    for (const Corner c : {Corner{{0, 0}, -1, -1}, Corner{{1280, 0}, 1, -1},
                           Corner{{0, 720}, -1, 1}, Corner{{1280, 720}, 1, 1}}) {
        const Ray ray = Cam().ScreenPointToRay(c.screen);
        EXPECT_NEAR(Angle(ray.direction, tr.Forward()), expected, 1e-3);
        // All four corners share one angle, so the signs tell them apart: the product is positive
        // only if the ray leans to the expected side. Screen y grows upwards here, hence up = -1
        // at y = 0.
        EXPECT_GT(Dot(ray.direction, tr.Right()) * c.right, 0);
        EXPECT_GT(Dot(ray.direction, tr.Up()) * c.up, 0);
    }
    // The top edge's midpoint is exactly half the vertical field of view above forward.
    EXPECT_NEAR(Angle(Cam().ScreenPointToRay({640, 720}).direction, tr.Forward()), 30.0f, 1e-3f);
}

TEST_F(HeadlessCamera, WorldToScreenPointUndoesScreenToWorldPoint) {
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    for (const Vec3 s : {Vec3(640, 360, 5), Vec3(100, 700, 2), Vec3(1200, 30, 40)}) {
        const Vec3 world = Cam().ScreenToWorldPoint(s);
        const Vec3 back = Cam().WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, s.x, 1e-2f);
        EXPECT_NEAR(back.y, s.y, 1e-2f);
        EXPECT_NEAR(back.z, s.z, 1e-3f);
        // And the ray through that pixel passes through the point.
        const Ray ray = Cam().ScreenPointToRay(Vec2(s));
        const Vec3 toPoint = Normalized(world - ray.origin);
        EXPECT_NEAR(Dot(toPoint, ray.direction), 1.0f, 1e-4f);
    }
}

TEST(CameraMain, PrefersTheTaggedEnabledCamera) {
    World world;
    auto* a = world.CreateObject("A")->AddComponent<Camera>();
    auto* b = world.CreateObject("B")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), a);
    // The tag outranks creation order, which had chosen a. Disabling b then drops it in spite of
    // its tag, and once a's object is inactive too no candidate is left.
    b->Owner().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(world), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), a);
    a->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST(CameraRegistry, TheRendererKnowsTheEnabledCamerasByDepthThenCreation) {
    World world;
    RenderSystem* render = world.AddSystem(std::make_unique<RenderSystem>(world, Vec2(64, 64)));
    auto* a = world.CreateObject("A")->AddComponent<Camera>();
    auto* b = world.CreateObject("B")->AddComponent<Camera>();
    auto* c = world.CreateObject("C")->AddComponent<Camera>();
    // Set after the camera was added, so the order has to follow the present depth. a and c tie
    // and stay in creation order.
    b->depth = -1;
    EXPECT_EQ(Camera::AllCameras(world), (std::vector<Camera*>{b, a, c}));
    EXPECT_EQ(Camera::Main(world), a);
    a->SetEnabled(false);
    EXPECT_EQ(render->Cameras().size(), 2u);
    EXPECT_EQ(Camera::AllCameras(world), (std::vector<Camera*>{b, c}));
    EXPECT_EQ(Camera::Main(world), b);
    a->SetEnabled(true);
    c->Owner().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(world), c);
    // Destruction waits for the frame, so the lists are read only after one has run.
    world.Destroy(&c->Owner());
    world.Frame(1.0f / 60);
    EXPECT_EQ(Camera::AllCameras(world), (std::vector<Camera*>{b, a}));
    EXPECT_EQ(render->Stats().cameras, 2);
}

}  // namespace
}  // namespace hm
