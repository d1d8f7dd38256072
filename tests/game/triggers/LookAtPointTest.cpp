#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"
#include "game/objects/WorldObjectScene.h"
#include "game/player/PlayerController.h"
#include "game/triggers/TriggerLookAtPoint.h"

namespace game {
namespace {

using test::ObjectWorld;
using test::Ref;

// The player of the game's template stands at (0, 0, -10) facing +z, its camera 1.7 m up;
// a look-at volume aims at the object "Point", and its events switch on "Seen".
hm::Json Scene(hm::Vec3 point, float duration, bool once) {
    return hm::Json::array({
        ObjectWorld::Player(),
        {{"name", "Floor"},
         {"position", {0, -0.5, 0}},
         {"components", {{{"type", "BoxCollider"}, {"size", {40, 1, 40}}}}}},
        {{"name", "Point"}, {"position", {point.x, point.y, point.z}}},
        {{"name", "Seen"}, {"active", false}},
        {{"name", "Look"},
         {"components",
          {{{"type", "BoxCollider"}, {"isTrigger", true}},
           {{"type", "TriggerLookAtPoint"},
            {"m_Point", Ref("Point")},
            {"m_Duration", duration},
            {"m_IsOnceActivator", once},
            {"m_ActivateObject", Ref("Seen")}}}}},
    });
}

struct LookAt : ::testing::Test {
    std::unique_ptr<ObjectWorld> world;
    void Load(hm::Vec3 point, float duration = 10, bool once = true) {
        world = std::make_unique<ObjectWorld>(Scene(point, duration, once));
        ASSERT_TRUE(world->app.Ok()) << world->app.ErrorText();
        world->app.RunFor(1);  // past the scene-start guard
    }
    ~LookAt() override { GlobalManager::TimeStartScene = 0; }

    TriggerLookAtPoint& Volume() { return *world->Get<TriggerLookAtPoint>("Look"); }
    PlayerController& Player() { return *PlayerController::Instance.Get(); }
    hm::Camera& Camera() { return *Player().PlayerCamera(); }
    // Also inactive objects, which the path lookup does not find.
    hm::SceneObject& Object(const char* name) {
        hm::SceneObject* found = nullptr;
        world->World().ForEachObject([&](hm::SceneObject& o) {
            if (o.Name() == name && !found) found = &o;
        });
        return *found;
    }
    bool Seen() { return Object("Seen").ActiveSelf(); }
    // Degrees between where the camera looks and the direction to the point.
    float AngleToPoint() {
        const hm::Vec3 eye = Camera().GetTransform().Position();
        const hm::Vec3 to = world->app.Find("Point")->GetTransform().Position() - eye;
        return hm::Angle(Camera().GetTransform().Forward(), to);
    }
};

TEST_F(LookAt, APointStraightAheadArrivesAtTheSecondStepAndZoomsForTheRest) {
    Load({0, 0, 0});
    // Straight ahead of the camera wherever the body came to rest on the floor.
    const hm::Transform& eye = Camera().GetTransform();
    Object("Point").GetTransform().SetPosition(eye.Position() + eye.Forward() * 10.0f);
    Volume().OnTriggerEnter(*world->Get<hm::Collider>("Player"));
    EXPECT_FALSE(Player().IsActive) << "control is taken at once";
    EXPECT_FALSE(Seen()) << "the first step does not turn nor test arrival";
    world->app.Frame();
    EXPECT_TRUE(Seen()) << "straight ahead counts as arrived at the second step";
    EXPECT_TRUE(Volume().runEvents);
    const float fov = Camera().fieldOfView;
    world->app.RunFor(2);
    EXPECT_NEAR(fov - Camera().fieldOfView, 2.0f, 0.05f) << "a degree a second";
    EXPECT_FALSE(Player().IsActive);
    world->app.RunFor(8.1);
    EXPECT_TRUE(Player().IsActive);
    EXPECT_FLOAT_EQ(Camera().fieldOfView, 65) << "the template's own";
    EXPECT_FALSE(Object("Look").ActiveSelf()) << "once-only";
}

TEST_F(LookAt, AnUnreachablePointStillFiresItsEventsFromStop) {
    Load({10, 1.7f, -10}, 0.1f);  // a right angle away: 0.1 s is far too short
    GlobalManager::TimeStartScene = 0.3f;
    Volume().OnTriggerEnter(*world->Get<hm::Collider>("Player"));
    EXPECT_TRUE(Player().IsActive) << "the scene-start guard";
    GlobalManager::TimeStartScene = 1;
    Volume().OnTriggerEnter(*world->Get<hm::Collider>("Player"));
    ASSERT_FALSE(Player().IsActive);
    world->app.RunFor(0.05);
    EXPECT_FALSE(Seen());
    EXPECT_GT(AngleToPoint(), 10) << "still turning";
    world->app.RunFor(0.1);
    EXPECT_TRUE(Seen()) << "the events fire at the end at the latest";
    EXPECT_TRUE(Player().IsActive);
    EXPECT_FALSE(Object("Look").ActiveSelf());
}

TEST_F(LookAt, AfterwardsThePlayerLooksWhereTheCameraLookedWithItsOwnFieldOfView) {
    Load({5, 0.3f, -5});  // half right and down
    Camera().fieldOfView = 70;
    Volume().m_Duration = 3;
    Volume().Run();
    world->app.RunFor(3.1);
    ASSERT_TRUE(Player().IsActive);
    EXPECT_TRUE(Seen());
    EXPECT_FLOAT_EQ(Camera().fieldOfView, 70) << "the start value, not a default";
    // Body yaw and camera pitch come from the camera: 45 degrees right, and down by the
    // eye's height over the point across the 7.07 m between them.
    const float drop = Camera().GetTransform().Position().y - 0.3f;
    EXPECT_NEAR(Player().GetTransform().EulerAngles().y, 45, 0.1f);
    EXPECT_NEAR(Player().Axis.y, std::atan2(drop, 7.071f) * 57.29578f, 0.1f);
    EXPECT_LT(AngleToPoint(), 0.1f);
    // With control back and no input the look keeps that view.
    world->app.RunFor(0.5);
    EXPECT_LT(AngleToPoint(), 0.1f);
}

TEST_F(LookAt, ARepeatRestartsFromTheCurrentViewAndPauseFreezesIt) {
    Load({10, 1.7f, -10}, 2, false);
    Volume().Run();
    world->app.RunFor(2.1);
    ASSERT_TRUE(Player().IsActive);
    ASSERT_LT(AngleToPoint(), 0.1f);
    ASSERT_TRUE(Object("Look").ActiveSelf()) << "repeatable";
    // The player turns back to +z by hand; the next run starts from there.
    Player().GetTransform().SetRotation(hm::kQuatIdentity);
    world->app.Frame();
    const float before = AngleToPoint();
    ASSERT_NEAR(before, 90, 0.5f);
    Volume().Run();
    EXPECT_FLOAT_EQ(AngleToPoint(), before) << "no jump at the start";
    world->app.Frame();
    const float dt = 1.0f / 60.0f;
    EXPECT_NEAR(AngleToPoint(), before * (1 - dt * TriggerLookAtPoint::ROTATION_SPEED), 0.05f)
        << "each step covers its share of the remaining turn";

    GameManager::Pause();
    const float paused = AngleToPoint();
    const float fov = Camera().fieldOfView;
    world->app.RunFor(5);
    EXPECT_FLOAT_EQ(AngleToPoint(), paused) << "frozen while paused";
    EXPECT_FLOAT_EQ(Camera().fieldOfView, fov);
    EXPECT_FALSE(Player().IsActive) << "the run outlasts its duration in paused time";
    GameManager::UnPause();
    world->app.RunFor(1);
    EXPECT_LT(AngleToPoint(), paused);
    EXPECT_FALSE(Player().IsActive);
    world->app.RunFor(1.1);
    EXPECT_TRUE(Player().IsActive);
}

}  // namespace
}  // namespace game
