/*
 * Casts rays and spheres into small scenes of boxes and checks which collider answers, at what
 * distance, and which body and transform the hit names. A table of cases runs one ray down a fixed
 * row of boxes while mask, length and trigger rules vary. The remaining tests move, rescale,
 * reparent, switch off or destroy colliders between queries, mostly without a physics step, to
 * show that a query follows the scene as it is now. Collider fields are the exception shown here:
 * a changed centre is checked after a step.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace hm {
namespace {

using test::kStep;
using test::PhysicsScene;

// A layer number, not a mask. Masks are built from it by shifting a single bit.
constexpr int kGrass = 9;

// Along +z from the origin: a trigger, a disabled box, a box on an inactive object, then
// boxes at 3 (layer 0), 6 (Grass) and 9 (layer 0), each 1 m deep.
struct Corridor {
    // Settings is static, so it can run in the initializer before the scene exists. The trigger
    // switch has to be known when the physics world is created.
    explicit Corridor(bool queriesHitTriggers) : s(Settings(queriesHitTriggers)) {
        // The trigger, the disabled box and the inactive one all begin before the face of Near at
        // 2.5, so wrongly counting one of them would change the nearest hit.
        s.Trigger("Trigger", Vec3(0, 0, 1.5f), Vec3(1));
        s.Box("Disabled", Vec3(0, 0, 2), Vec3(1))->SetEnabled(false);
        s.Box("Inactive", Vec3(0, 0, 2.2f), Vec3(1))->Owner().SetActive(false);
        s.Box("Near", Vec3(0, 0, 3), Vec3(1));
        s.Box("Mid", Vec3(0, 0, 6), Vec3(1))->Owner().SetLayer(kGrass);
        s.Box("Far", Vec3(0, 0, 9), Vec3(1));
    }
    static PhysicsSettings Settings(bool hitTriggers) {
        PhysicsSettings settings;
        settings.queriesHitTriggers = hitTriggers;
        return settings;
    }
    PhysicsScene s;
};

// One ray query and its answer. The triggers field is the query's own wish, and globalTriggers is
// the world setting that UseGlobal falls back on.
struct RayCase {
    const char* name;
    int mask;
    float maxDistance;
    QueryTriggers triggers;
    bool globalTriggers;
    const char* expected;  // "" for no hit
    // Measured to the front face, half a metre before the box's centre. The ray starts at the
    // origin along +z, so this is also the hit point's z.
    float distance;
};

class RaycastCases : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastCases, FindsTheNearestColliderThatTheRulesAllow) {
    const RayCase c = GetParam();
    Corridor corridor(c.globalTriggers);
    RaycastHit hit;
    const bool found = corridor.s.physics->Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), c.maxDistance,
                                                   c.mask, hit, c.triggers);
    if (std::string(c.expected).empty()) {
        // The hit is read only if something was found, to name the unexpected collider in the
        // failure message.
        EXPECT_FALSE(found) << (found ? hit.Object()->Name() : "");
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.Object()->Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
}

constexpr int kAll = LayerMask::kEverything;
constexpr int kNotGrass = ~(1 << kGrass);
constexpr int kGrassOnly = 1 << kGrass;

// The lengths 2.4 and 2.51 lie on both sides of the face at 2.5. TriggersAsked and TriggersRefused
// each set the world switch the opposite way, which shows that the query's own choice wins.
INSTANTIATE_TEST_SUITE_P(
    Corridor, RaycastCases,
    ::testing::Values(
        RayCase{"Nearest", kAll, 20, QueryTriggers::UseGlobal, false, "Near", 2.5f},
        RayCase{"MaskSkipsLayer0", kGrassOnly, 20, QueryTriggers::UseGlobal, false, "Mid", 5.5f},
        RayCase{"MaskKeepsLayer0", kNotGrass, 20, QueryTriggers::UseGlobal, false, "Near", 2.5f},
        RayCase{"NoLayers", LayerMask::kNothing, 20, QueryTriggers::UseGlobal, false, "", 0},
        RayCase{"TooShort", kAll, 2.4f, QueryTriggers::UseGlobal, false, "", 0},
        RayCase{"JustLongEnough", kAll, 2.51f, QueryTriggers::UseGlobal, false, "Near", 2.5f},
        RayCase{"Infinite", kAll, PhysicsWorld::kInfinity, QueryTriggers::UseGlobal, false, "Near",
                2.5f},
        RayCase{"TriggersAsked", kAll, 20, QueryTriggers::Collide, false, "Trigger", 1.0f},
        RayCase{"TriggersByProject", kAll, 20, QueryTriggers::UseGlobal, true, "Trigger", 1.0f},
        RayCase{"TriggersRefused", kAll, 20, QueryTriggers::Ignore, true, "Near", 2.5f}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Raycast, ReportsTheSurfaceTheBodyAndTheTransform) {
    PhysicsScene s;
    // A box turned 45 degrees about y, a corner towards the origin: a ray along +z 0.2 m
    // beside the corner meets one of the slanted faces 0.2 m behind it.
    BoxCollider* box = s.Box("Turned", Vec3(0, 0, 5), Vec3(1), Vec3(0, 45, 0));
    RaycastHit hit;
    // The direction has length 2, yet the distance must come back in metres, not in multiples of
    // the direction.
    ASSERT_TRUE(s.physics->Raycast(Vec3(0.2f, 0, 0), Vec3(0, 0, 2), 10, kAll, hit))
        << "direction need not be unit";
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.GetTransform(), &box->GetTransform());
    // Half the diagonal of a 1 m square is about 0.707, so the corner is at z = 4.293. The face
    // recedes at 45 degrees, adding 0.2 m for 0.2 m sideways, which gives 4.493.
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.5f) + 0.2f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-3f);

    // A collider on a child of a body: the hit names the collider and the body's transform.
    SceneObject* body = s.world.CreateObject("Body");
    body->GetTransform().SetPosition(Vec3(3, 0, 0));
    Rigidbody* rb = body->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    // The position is in world space although the box has a parent, so its front face is 3.5 m
    // from the ray's start.
    BoxCollider* part = s.Box("Part", Vec3(3, 0, 4), Vec3(1), Vec3(0), &body->GetTransform());
    ASSERT_TRUE(s.physics->Raycast(Vec3(3, 0, 0), Vec3(0, 0, 1), 10, kAll, hit));
    EXPECT_EQ(hit.collider, part);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.Object(), &part->Owner());
    // With a body above the collider the transform is the body's, while the object is still the
    // collider's own. Without a body, as in the first half, both belong to the collider.
    EXPECT_EQ(hit.GetTransform(), &body->GetTransform());
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_EQ(part->AttachedRigidbody(), rb);
}

TEST(Raycast, SeesCollidersWhereTheirTransformsAreNowBetweenSteps) {
    PhysicsScene s;
    BoxCollider* box = s.Box("Box", Vec3(0, 0, 5), Vec3(1));
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 20, kAll, hit));
    box->GetTransform().SetPosition(Vec3(0, 0, 8));
    ASSERT_TRUE(s.physics->Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 20, kAll, hit))
        << "no step in between";
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    box->GetTransform().SetLocalScale(Vec3(1, 1, 3));
    ASSERT_TRUE(s.physics->Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 20, kAll, hit));
    // Three metres deep means half of that, 1.5 m, lies before the centre at z = 8.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f) << "scaled to 3 m deep";
    box->center = Vec3(0, 0, -1);  // fields count at the next step
    s.Step();
    ASSERT_TRUE(s.physics->Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 20, kAll, hit));
    // The scaled offset moves the centre from 8 to 5, and half the depth brings the face to 3.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f) << "centre -1 in local space is -3 m scaled";
}

TEST(Raycast, ColliderFollowsItsParentAndAReparenting) {
    PhysicsScene s;
    SceneObject* a = s.world.CreateObject("A");
    SceneObject* b = s.world.CreateObject("B");
    b->GetTransform().SetPosition(Vec3(10, 0, 0));
    // The parent is still at the origin here, so the box's local and world positions agree.
    BoxCollider* box = s.Box("Box", Vec3(0, 0, 5), Vec3(1), Vec3(0), &a->GetTransform());
    RaycastHit hit;
    a->GetTransform().SetPosition(Vec3(0, 0, 2));
    ASSERT_TRUE(s.physics->Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 20, kAll, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f) << "moved with its parent";
    box->GetTransform().SetParent(&b->GetTransform(), false);  // keeps its local (0, 0, 5)
    // The box is now at (10, 0, 5), and its former place must be empty without a step.
    EXPECT_FALSE(s.physics->Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 20, kAll, hit));
    ASSERT_TRUE(s.physics->Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1), 20, kAll, hit));
    EXPECT_EQ(hit.collider, box);
    b->SetActive(false);
    EXPECT_FALSE(s.physics->Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1), 20, kAll, hit))
        << "parent switched off";
    b->SetActive(true);
    ASSERT_TRUE(s.physics->Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1), 20, kAll, hit));
    s.world.Destroy(&box->Owner());
    EXPECT_FALSE(s.physics->Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1), 20, kAll, hit))
        << "gone at once";
    // Repeated after two steps to show that stepping does not bring the destroyed box back.
    s.Step(2);
    EXPECT_FALSE(s.physics->Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1), 20, kAll, hit));
}

TEST(Raycast, StartingInsideAColliderMissesIt) {
    PhysicsScene s;
    // Reaches from -1 to 1 around the ray's start, so the ray leaves through its surface but must
    // not report it.
    s.Box("Around", Vec3(0, 0, 0), Vec3(2));
    BoxCollider* ahead = s.Box("Ahead", Vec3(0, 0, 5), Vec3(1));
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 20, kAll, hit));
    EXPECT_EQ(hit.collider, ahead);
}

TEST(Raycast, AllHitsSweepsAndOverlaps) {
    PhysicsScene s;
    s.Box("Near", Vec3(0, 0, 3), Vec3(1));
    s.Box("Far", Vec3(0, 0, 9), Vec3(1));
    s.Box("Aside", Vec3(1.2f, 0, 6), Vec3(1));  // its face at x = 0.7
    const auto all = s.physics->RaycastAll(Vec3(0, 0, 0), Vec3(0, 0, 1), 20, kAll);
    ASSERT_EQ(all.size(), 2u);
    // The order is part of the check: hits come nearest first. Aside is missing because the ray
    // passes 0.7 m from its face.
    EXPECT_EQ(all[0].Object()->Name(), "Near");
    EXPECT_EQ(all[1].Object()->Name(), "Far");

    RaycastHit hit;
    // With "Near" switched off, a 0.8 m sphere swept along the ray grazes "Aside".
    s.world.Find("Near")->SetActive(false);
    ASSERT_TRUE(s.physics->SphereCast(Vec3(0, 0, 0), 0.8f, Vec3(0, 0, 1), 20, kAll, hit));
    EXPECT_EQ(hit.Object()->Name(), "Aside");
    EXPECT_NEAR(hit.point.x, 0.7f, 0.01f);
    // A thin sphere passes Aside with 0.6 m to spare, and after 7 m its front is at 7.1, short of
    // Far's face at 8.5.
    EXPECT_FALSE(s.physics->SphereCast(Vec3(0, 0, 0), 0.1f, Vec3(0, 0, 1), 7, kAll, hit));

    // The sphere reaches x = 0.9, past the face at 0.7. Centred on the axis below, the same radius
    // stops at 0.5 and touches nothing.
    const auto near = s.physics->OverlapSphere(Vec3(0.4f, 0, 6), 0.5f, kAll);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->Owner().Name(), "Aside");
    EXPECT_TRUE(s.physics->OverlapSphere(Vec3(0, 0, 6), 0.5f, kAll).empty());
}

TEST(Raycast, PhysicsShortcutUsesTheWorldsPhysics) {
    PhysicsScene s;
    s.Box("Box", Vec3(0, 0, 5), Vec3(1));
    RaycastHit hit;
    // Comparing addresses shows that the shortcut finds the very system the scene added, not a
    // second one.
    EXPECT_EQ(&Physics::Of(s.world), s.physics);
    ASSERT_TRUE(Physics::Raycast(s.world, Vec3(0, 0, 0), Vec3(0, 0, 1), 10, kAll, hit));
    EXPECT_EQ(hit.Object()->Name(), "Box");
}

}  // namespace
}  // namespace hm
