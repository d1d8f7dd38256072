/*
 * Drives a character controller through small scenes of boxes, ramps and a mesh, and compares
 * where it stops, which contacts it reports and what velocity it gives with values worked out from
 * the geometry. A typical scene builds a floor, creates a controller, lets it settle until its
 * feet rest a skin width up, then walks it into an obstacle. A walk alternates one Move with one
 * world step of 0.02 s, so a free walk covers speed times steps times 0.02. Flags and grounding
 * describe the latest move, so a later move replaces what an earlier one reported.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/MeshCollider.h"

namespace hm {
namespace {

using test::kStep;
using test::PhysicsScene;

// Expected resting places build on this value: a capsule of radius 0.5 before a face at x = 2
// stops with its axis at 2 - 0.5 - 0.08 = 1.42. It has to match the controller's default, since no
// test here sets another skin.
constexpr float kSkin = 0.08f;  // the controller's default skin width

// Records every contact the controller reports.
class HitLog : public Component {
public:
    std::vector<ControllerColliderHit> hits;
    // Hits are copied in order of arrival, so the last element is the latest contact.
    void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
};

// The object's origin is the capsule's lowest point because the scene puts the capsule's centre 1
// m up and the capsule is 2 m high. With another centre this would no longer give the feet.
float Feet(const CharacterController& cc) {
    return cc.GetTransform().Position().y;
}

TEST(Controller, FallsOntoTheFloorAndStaysGroundedWhileGravityPullsIt) {
    PhysicsScene s;
    s.Floor();
    CharacterController* cc = s.Controller("Player", Vec3(0, 0.5f, 0));
    EXPECT_FALSE(cc->isGrounded());
    // The feet go from 0.5 to 0.4, still clear of the floor, so no flag may be set.
    EXPECT_EQ(cc->Move(Vec3(0, -0.1f, 0)), CollisionFlags::None);
    // Settling asks for ten moves of 0.04 m, 0.4 m in all. From 0.4 only 0.32 m is left down to
    // the skin height, so the controller must be stopped before the moves run out.
    s.Settle(*cc);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
    EXPECT_NEAR(Feet(*cc), kSkin, 2e-3f) << "the capsule rests a skin width above the floor";
    // A small pull each frame keeps it grounded without sinking, as gravity does.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(cc->Move(Vec3(0, -9.81f * kStep * kStep, 0)), CollisionFlags::Below);
    EXPECT_NEAR(Feet(*cc), kSkin, 2e-3f);
    // Walking on flat ground stays grounded and reports no side contact.
    EXPECT_EQ(s.Walk(*cc, Vec3(3, -1, 0), 20), CollisionFlags::Below);
    // The full 1.2 m shows that floor contact takes nothing from the horizontal motion.
    EXPECT_NEAR(cc->GetTransform().Position().x, 3 * 20 * kStep, 1e-3f);
    // A jump leaves the ground.
    EXPECT_FALSE(HasAny(cc->Move(Vec3(0, 0.2f, 0)), CollisionFlags::Below));
    EXPECT_FALSE(cc->isGrounded());
}

TEST(Controller, SlidesAlongAWallHitAt45Degrees) {
    PhysicsScene s;
    s.Floor();
    s.Box("Wall", Vec3(2.5f, 1.5f, 0), Vec3(1, 3, 20));  // face at x = 2
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    s.Settle(*cc);
    const float speed = 4;
    // Dividing by the root of two keeps the total speed at 4 m/s, about 2.83 m/s along each axis.
    const Vec3 diagonal = Vec3(1, 0, 1) * (speed / std::sqrt(2.0f));
    CollisionFlags flags = CollisionFlags::None;
    float lastZ = 0;
    float stepZ = 0;
    // Each move brings the capsule about 0.057 m closer, so it meets the wall near the 26th move
    // and the remaining ones slide along it.
    for (int i = 0; i < 60; ++i) {
        lastZ = cc->GetTransform().Position().z;
        flags = cc->Move((diagonal + Vec3(0, -1, 0)) * kStep);
        // Taken afresh in each pass, so after the loop it holds the last step alone, when the
        // controller is already pressed against the wall.
        stepZ = cc->GetTransform().Position().z - lastZ;
        s.Step();
    }
    EXPECT_EQ(flags, CollisionFlags::Sides | CollisionFlags::Below);
    // Pressed against the face: the capsule's side stays a skin width from it.
    EXPECT_NEAR(cc->GetTransform().Position().x, 2 - 0.5f - kSkin, 5e-3f);
    // Along the wall it keeps the motion's component parallel to the face.
    EXPECT_NEAR(stepZ, diagonal.z * kStep, 1e-3f);
    EXPECT_NEAR(cc->velocity().z, diagonal.z, 0.05f);
    // Velocity comes from the motion achieved, not the motion asked for, so the part pushing into
    // the wall is gone.
    EXPECT_NEAR(cc->velocity().x, 0, 0.05f);
}

TEST(Controller, StopsUnderACeilingWithTheAboveFlag) {
    PhysicsScene s;
    s.Floor();
    s.Box("Ceiling", Vec3(0, 3.5f, 0), Vec3(10, 1, 10));  // underside at y = 3
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    s.Settle(*cc);
    // The head starts at 2.08 and may rise to 2.92, so only 0.84 m of the 2 m asked for is
    // possible. The floor is left behind in the same move, which is why Above must be the only
    // flag.
    const CollisionFlags flags = cc->Move(Vec3(0, 2, 0));
    EXPECT_EQ(flags, CollisionFlags::Above);
    EXPECT_NEAR(Feet(*cc) + 2, 3 - kSkin, 5e-3f) << "head a skin width below the ceiling";
    EXPECT_FALSE(cc->isGrounded());
}

// One step height tried against one step offset, both in metres, with the outcome expected of the
// pair.
struct StepCase {
    float stepHeight;
    float stepOffset;
    bool climbs;
};

class ControllerSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(ControllerSteps, ClimbsStepsNoHigherThanTheStepOffset) {
    const StepCase c = GetParam();
    PhysicsScene s;
    s.Floor();
    // Centred at half its height so that it stands on the floor with its top at exactly
    // stepHeight. It reaches from x = 2 to x = 4.
    s.Box("Step", Vec3(3, c.stepHeight / 2, 0), Vec3(2, c.stepHeight, 4));  // front face at x = 2
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    cc->stepOffset = c.stepOffset;
    s.Settle(*cc);
    // Fifty moves of 0.06 m make 3 m, so a controller that climbs ends near x = 3, in the middle
    // of the step. The downward part keeps it pressed to the ground.
    s.Walk(*cc, Vec3(3, -2, 0), 50);
    const Vec3 p = cc->GetTransform().Position();
    if (c.climbs) {
        EXPECT_GT(p.x, 2.5f) << "walked onto the step";
        EXPECT_NEAR(p.y, c.stepHeight + kSkin, 5e-3f);
        EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
    } else {
        // Stopped where the round bottom meets the step's edge, before the face.
        EXPECT_LT(p.x, 2 - 0.4f) << "stopped at the step";
        // The stopping place depends on the height. The bottom sphere's centre is 0.58 up and
        // stays 0.58 from the edge: an edge at 0.3 is 0.28 lower, leaving about 0.51 m sideways
        // and x near 1.49. A step of 0.6 meets the straight side instead and gives 1.42. Both
        // bounds leave room for this spread.
        EXPECT_GT(p.x, 2 - 0.5f - kSkin - 0.01f);
        EXPECT_NEAR(p.y, kSkin, 5e-3f);
        EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Sides | CollisionFlags::Below);
    }
}

// A step exactly as high as the offset still counts as climbable, and an offset of zero turns
// climbing off even for a low step. The pair 0.4 and 0.45 shows that the limit follows the field.
INSTANTIATE_TEST_SUITE_P(Heights, ControllerSteps,
                         ::testing::Values(StepCase{0.3f, 0.3f, true}, StepCase{0.15f, 0.3f, true},
                                           StepCase{0.5f, 0.3f, false}, StepCase{0.6f, 0.3f, false},
                                           StepCase{0.4f, 0.45f, true},
                                           StepCase{0.3f, 0.0f, false}));

struct SlopeCase {
    float degrees;
    bool climbs;
};

class ControllerSlopes : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(ControllerSlopes, WalksUpSlopesWithinTheLimitOnly) {
    const SlopeCase c = GetParam();
    PhysicsScene s;
    s.Floor();
    // A ramp rising along +x from x = 2; its top surface tilted by `degrees`.
    const float a = c.degrees * kDeg2Rad;
    const float length = 8;
    // The centre is offset so that the lower end of the top surface lies exactly at (2, 0) for any
    // angle. Half the length along the slope and half the thickness across it lead from that edge
    // to the centre, which lets the height below be computed from x - 2.
    s.Box("Ramp",
          Vec3(2 + std::cos(a) * length / 2 + std::sin(a) * 0.5f,
               std::sin(a) * length / 2 - std::cos(a) * 0.5f, 0),
          Vec3(length, 1, 6), Vec3(0, 0, c.degrees));
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    s.Settle(*cc);
    s.Walk(*cc, Vec3(3, -3, 0), 100);
    const Vec3 p = cc->GetTransform().Position();
    if (c.climbs) {
        ASSERT_GT(p.x, 4) << "went up the ramp";
        // Standing on the ramp: the bottom sphere a skin width off its surface.
        const float surface = (p.x - 2) * std::tan(a);
        // The bottom sphere's centre is 0.58 from the surface measured at right angles, hence 0.58
        // / cos(a) measured straight up, and the feet are 0.5 below that centre. At 20 degrees
        // this gives about 0.117 m above the ramp, more than the skin width on flat ground.
        EXPECT_NEAR(p.y, surface + (0.5f + kSkin) / std::cos(a) - 0.5f, 0.02f);
        EXPECT_TRUE(cc->isGrounded());
    } else {
        EXPECT_LT(p.y, 0.4f) << "no higher than a step's worth";
        EXPECT_LT(p.x, 2.5f);
    }
}

// The angles lie on both sides of the default limit of 45 degrees, well away from it so that
// rounding cannot decide a case.
INSTANTIATE_TEST_SUITE_P(Angles, ControllerSlopes,
                         ::testing::Values(SlopeCase{20, true}, SlopeCase{35, true},
                                           SlopeCase{60, false}, SlopeCase{70, false}));

TEST(Controller, SlidesDownASlopeTooSteepToStandOn) {
    PhysicsScene s;
    // Forty steps of gravity from rest add up to about 3.2 m, so a floor this deep stays out of
    // reach and cannot ground the controller.
    s.Floor(-20);
    s.Box("Steep", Vec3(0, 0, 0), Vec3(10, 1, 10), Vec3(0, 0, 60));
    CharacterController* cc = s.Controller("Player", Vec3(-1.2f, 3, 0));
    float fall = 0;
    bool everGrounded = false;
    for (int i = 0; i < 40; ++i) {
        fall -= 9.81f * kStep;
        cc->Move(Vec3(0, fall * kStep, 0));
        // Grounding is replaced by each move, so it is gathered over the whole run.
        everGrounded = everGrounded || cc->isGrounded();
        if (HasAny(cc->collisionFlags(), CollisionFlags::Sides)) fall = std::max(fall, -5.0f);
        s.Step();
    }
    EXPECT_FALSE(everGrounded) << "60 degrees is no ground for a 45 degree limit";
    EXPECT_LT(Feet(*cc), 0) << "it went down along the slope";
}

struct WallCase {
    const char* name;
    int kind;  // 0 static box, 1 kinematic box, 2 static quad mesh
};

class ControllerTunnelling : public ::testing::TestWithParam<WallCase> {};

TEST_P(ControllerTunnelling, NeverPassesAThinWallAt20MetresPerSecond) {
    PhysicsScene s;
    s.Floor();
    Collider* wall = nullptr;
    if (GetParam().kind == 2) {
        SceneObject* o = s.world.CreateObject("Wall");
        o->GetTransform().SetPosition(Vec3(3, 1.5f, 0));
        // The quarter turn makes the flat quad face along x, with its 10 m width running along z.
        // It stands at x = 3, the same plane as the near face of the box walls, so one expected
        // position serves all kinds.
        o->GetTransform().SetEulerAngles(Vec3(0, 90, 0));
        o->GetTransform().SetLocalScale(Vec3(10, 3, 1));
        auto* mesh = o->AddComponent<MeshCollider>();
        mesh->mesh.primitive = MeshPrimitive::Quad;
        wall = mesh;
    } else {
        wall = s.Box("Wall", Vec3(3.05f, 1.5f, 0), Vec3(0.1f, 3, 10));
        if (GetParam().kind == 1) s.Body(*wall)->isKinematic = true;
    }
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    s.Settle(*cc);
    for (int i = 0; i < 30; ++i) {
        cc->Move(Vec3(20, -1, 0) * kStep);  // 0.4 m per step
        // Checked after every move, since each one is four times the box wall's thickness. Six
        // moves reach about 2.4, and the seventh would end at 2.8 without the wall.
        ASSERT_LT(cc->GetTransform().Position().x, 3 - 0.5f) << "step " << i;
        s.Step();
    }
    EXPECT_NEAR(cc->GetTransform().Position().x, 3 - 0.5f - kSkin, 0.01f);
    EXPECT_TRUE(HasAny(cc->collisionFlags(), CollisionFlags::Sides));
}

// The name function gives readable test names, which must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Walls, ControllerTunnelling,
                         ::testing::Values(WallCase{"StaticBox", 0}, WallCase{"KinematicBox", 1},
                                           WallCase{"Quad", 2}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Controller, StopsAtAnotherControllerAndPushesNothing) {
    PhysicsScene s;
    s.Floor();
    CharacterController* a = s.Controller("A", Vec3(0, 0, 0));
    CharacterController* b = s.Controller("B", Vec3(3, 0, 0));
    BoxCollider* crate = s.Box("Crate", Vec3(0, 0.5f, 3), Vec3(1, 1, 1));
    Rigidbody* crateBody = s.Body(*crate);
    s.Settle(*a);
    s.Settle(*b);
    s.Step(60);  // the crate comes to rest
    // Taken after the crate has come to rest, so that its own settling is not mistaken for a push.
    const Vec3 crateAt = crate->GetTransform().Position();
    s.Walk(*a, Vec3(3, -1, 0), 40);
    EXPECT_NEAR(a->GetTransform().Position().x, 3 - 1 - kSkin, 0.01f)
        << "capsules keep a skin apart";
    EXPECT_NEAR(b->GetTransform().Position().x, 3, 1e-4f) << "the other controller is not pushed";
    // Into a dynamic crate: stopped, and the crate stays where it was.
    a->GetTransform().SetPosition(Vec3(0, kSkin, 0));
    s.Walk(*a, Vec3(0, -1, 3), 40);
    EXPECT_LT(a->GetTransform().Position().z, 3 - 0.5f - 0.5f + 1e-3f);
    EXPECT_NEAR(Distance(crate->GetTransform().Position(), crateAt), 0, 1e-3f);
    EXPECT_TRUE(crateBody->velocity() == Vec3(0) || Magnitude(crateBody->velocity()) < 1e-3f);
}

TEST(Controller, ReportsEachContactToItsObjectsComponents) {
    PhysicsScene s;
    BoxCollider* floor = s.Floor();
    floor->Owner().SetLayer(15);
    BoxCollider* wall = s.Box("Wall", Vec3(2.5f, 1.5f, 0), Vec3(1, 3, 20));
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    HitLog* log = cc->Owner().AddComponent<HitLog>();
    s.Settle(*cc);
    ASSERT_FALSE(log->hits.empty());
    // This refers into the log's vector, so it must not be used after the clear below.
    const ControllerColliderHit& ground = log->hits.back();
    EXPECT_EQ(ground.collider, floor);
    EXPECT_EQ(ground.Object()->Layer(), 15);
    EXPECT_EQ(ground.controller, cc);
    EXPECT_NEAR(ground.normal.y, 1, 1e-3f);
    EXPECT_NEAR(ground.point.y, 0, 1e-2f);
    EXPECT_NEAR(ground.moveDirection.y, -1, 1e-4f);

    // Drops the settling contacts, whose move direction was down, so the next checks see the walk
    // alone.
    log->hits.clear();
    // The walk has no downward part, so the reported direction must be exactly +x. The wall is met
    // at about the 15th of 30 moves.
    s.Walk(*cc, Vec3(5, 0, 0), 30);
    bool sawWall = false;
    for (const auto& h : log->hits) {
        if (h.collider != wall) continue;
        sawWall = true;
        EXPECT_NEAR(h.normal.x, -1, 1e-3f);
        EXPECT_NEAR(h.point.x, 2, 1e-2f);
        EXPECT_NEAR(h.moveDirection.x, 1, 1e-4f);
    }
    // Without this check a walk that reported no wall contact would pass, as the loop would
    // compare nothing.
    EXPECT_TRUE(sawWall);
}

TEST(Controller, HonoursATeleportOfItsTransform) {
    PhysicsScene s;
    s.Floor();
    s.Box("Wall", Vec3(10, 1.5f, 0), Vec3(1, 3, 10));
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    s.Settle(*cc);
    cc->GetTransform().SetPosition(Vec3(8, 0.5f, 0));
    // Rays see the capsule where it was placed, before it moves again.
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast(Vec3(8, 5, 0), Vec3(0, -1, 0), 10, -1, hit));
    EXPECT_EQ(hit.collider, cc);
    // Starting from x = 8, the 2 m walk is cut short at 8.92. Continued from the old place it
    // would end near 2. The drop of 0.8 m asked for also covers the 0.42 m down to the floor.
    s.Walk(*cc, Vec3(5, -2, 0), 20);
    EXPECT_NEAR(cc->GetTransform().Position().x, 9.5f - 0.5f - kSkin, 0.01f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST(Controller, TakesItselfOutOfTheWorldWithoutDetectCollisions) {
    PhysicsScene s;
    s.Floor();
    CharacterController* mob = s.Controller("Mob", Vec3(3, 0, 0));
    CharacterController* player = s.Controller("Player", Vec3(0, 0, 0));
    s.Settle(*mob);
    s.Settle(*player);
    mob->detectCollisions = false;
    s.Step();
    RaycastHit hit;
    // The ray ends at y = 0.5, above the floor but well below the mob's head, so a miss means that
    // the mob itself is not seen.
    EXPECT_FALSE(s.physics->Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), 4.5f, -1, hit));
    s.Walk(*player, Vec3(3, -1, 0), 80);
    EXPECT_NEAR(player->GetTransform().Position().x, 80 * 3 * kStep, 1e-3f)
        << "walked through the dead mob";
    // The mob itself still stands on the floor.
    s.Walk(*mob, Vec3(0, -2, 0), 5);
    EXPECT_TRUE(mob->isGrounded());
}

TEST(Controller, IgnoresColliderInItsOwnHierarchyAndLayersTheMatrixExcludes) {
    PhysicsSettings settings;
    settings.SetCollides(12, 8, true);
    settings.SetCollides(17, 8, false);  // player walls stop the player only
    PhysicsScene s(settings);
    s.Floor();
    BoxCollider* playerWall = s.Box("PlayerWall", Vec3(3, 1.5f, 0), Vec3(0.2f, 3, 10));
    playerWall->Owner().SetLayer(8);
    CharacterController* player = s.Controller("Player", Vec3(0, 0, -2));
    player->Owner().SetLayer(12);
    // The two walk in lanes 4 m apart, both crossing the wall, so they cannot block each other.
    CharacterController* mob = s.Controller("Mob", Vec3(0, 0, 2));
    mob->Owner().SetLayer(17);
    // A collider carried by the mob (a weapon in front of it) does not block it.
    s.Box("Weapon", Vec3(0.9f, 1, 2), Vec3(0.5f, 0.5f, 0.5f), Vec3(0), &mob->GetTransform());
    s.Settle(*player);
    s.Settle(*mob);
    s.Walk(*player, Vec3(4, -1, 0), 80);
    s.Walk(*mob, Vec3(4, -1, 0), 80);
    EXPECT_NEAR(player->GetTransform().Position().x, 3 - 0.1f - 0.5f - kSkin, 0.01f);
    // The mob covers its full 6.4 m, past the wall at 2.9, though the carried box starts only 0.15
    // m from its side.
    EXPECT_NEAR(mob->GetTransform().Position().x, 80 * 4 * kStep, 1e-3f);
}

TEST(Controller, VelocityIsTheActualMotionOverTheFrameTime) {
    PhysicsScene s;
    s.Floor();
    s.Box("Wall", Vec3(2.5f, 1.5f, 0), Vec3(1, 3, 20));
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    s.Settle(*cc);
    // Sets a frame time other than the fixed step, so dividing by the wrong one would show.
    s.world.Frame(0.05f);
    cc->Move(Vec3(0.1f, 0, 0));
    EXPECT_NEAR(cc->velocity().x, 0.1f / 0.05f, 1e-3f);
    EXPECT_NEAR(cc->velocity().y, 0, 1e-3f);
    // Puts the capsule 5 cm short of its stopping place at 1.42. The 1 m move is cut to that,
    // giving 1 m/s rather than 20.
    cc->GetTransform().SetPosition(Vec3(2 - 0.5f - kSkin - 0.05f, kSkin, 0));
    cc->Move(Vec3(1, 0, 0));
    EXPECT_NEAR(cc->velocity().x, 0.05f / 0.05f, 0.02f) << "blocked after 5 cm";
}

// A mob falling under gravity in FixedUpdate lands after the time a free fall takes.
class Faller : public Component {
public:
    CharacterController* cc = nullptr;
    float fallSpeed = 0;
    // Negative until the first landing, and later contacts leave the recorded time alone.
    double landedAt = -1;
    void FixedUpdate() override {
        // Speed is updated before the move that uses it, so the fall after n steps is 9.81 *
        // 0.0004 * n(n + 1) / 2. That passes 5 m at step 50, close to the exact 1.01 s.
        if (!cc->isGrounded()) fallSpeed += -9.81f * GetTime().DeltaTime();
        cc->Move(Vec3(0, fallSpeed * GetTime().DeltaTime(), 0));
        if (cc->isGrounded()) {
            fallSpeed = 0;
            if (landedAt < 0) landedAt = GetTime().TimeAsDouble();
        }
    }
};

TEST(Controller, FallsFiveMetresInTheTimeGravityGives) {
    PhysicsScene s;
    s.Floor();
    CharacterController* cc = s.Controller("Mob", Vec3(0, 5 + kSkin, 0));
    Faller* f = cc->Owner().AddComponent<Faller>();
    // Has to be set before the first step, since FixedUpdate uses the pointer without a check.
    f->cc = cc;
    s.Step(100);
    ASSERT_GT(f->landedAt, 0);
    // Free fall: t = sqrt(2 h / g). Euler steps of 0.02 s land within a couple of steps.
    const double expected = std::sqrt(2 * 5 / 9.81);
    EXPECT_NEAR(f->landedAt, expected, 3 * kStep);
    EXPECT_NEAR(Feet(*cc), kSkin, 2e-3f);
}

TEST(Controller, SimpleMoveFallsUnderGravityAndWalksAtTheSpeed) {
    PhysicsScene s;
    s.Floor();
    CharacterController* cc = s.Controller("Player", Vec3(0, 1, 0));
    bool grounded = false;
    int steps = 0;
    // The limit of 100 steps ends the loop if the controller never lands, and the assertion after
    // it then fails.
    for (; steps < 100 && !grounded; ++steps) {
        s.Step();
        grounded = cc->SimpleMove(Vec3(0, 7, 0));  // the vertical part is ignored
    }
    ASSERT_TRUE(grounded);
    // Falling 0.92 m under 9.81 m/s² takes about 0.43 s.
    EXPECT_NEAR(steps * kStep, std::sqrt(2 * (1 - kSkin) / 9.81f), 3 * kStep);
    const float x = cc->GetTransform().Position().x;
    for (int i = 0; i < 10; ++i) {
        s.Step();
        EXPECT_TRUE(cc->SimpleMove(Vec3(2, 0, 0)));
    }
    // SimpleMove takes a speed and applies the time itself, while Move takes a distance. Ten steps
    // at 2 m/s give 0.4 m.
    EXPECT_NEAR(cc->GetTransform().Position().x - x, 10 * 2 * kStep, 1e-3f);
    EXPECT_NEAR(cc->velocity().x, 2, 1e-3f);
}

}  // namespace
}  // namespace hm
