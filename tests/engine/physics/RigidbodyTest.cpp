#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"
#include "engine/data/LoadContext.h"
#include "engine/data/TypeInfo.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"

namespace hm {
namespace {

using test::kStep;
using test::PhysicsScene;

constexpr float kG = 9.81f;

class CollisionLog : public Component {
public:
    std::vector<Collision> contacts;
    std::vector<double> times;
    void OnCollisionEnter(const Collision& c) override {
        contacts.push_back(c);
        times.push_back(GetTime().TimeAsDouble());
    }
};

TEST(Rigidbody, FallsFiveMetresInTheFreeFallTimeAndRestsOnTheFloor) {
    PhysicsScene s;
    BoxCollider* floor = s.Floor();
    CollisionLog* floorLog = floor->Owner().AddComponent<CollisionLog>();
    BoxCollider* crate = s.Box("Crate", Vec3(0, 5.5f, 0), Vec3(1));  // its bottom 5 m up
    Rigidbody* rb = s.Body(*crate, 20);
    CollisionLog* log = crate->Owner().AddComponent<CollisionLog>();
    s.Step(150);
    ASSERT_EQ(log->contacts.size(), 1u) << "one first contact";
    ASSERT_EQ(floorLog->contacts.size(), 1u) << "reported to both sides";
    // Free fall: t = sqrt(2 h / g); v = g t.
    const double t = std::sqrt(2 * 5 / kG);
    EXPECT_NEAR(log->times[0], t, 2 * kStep);
    const Collision& c = log->contacts[0];
    EXPECT_EQ(c.collider, floor);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.Object(), &floor->Owner());
    EXPECT_NEAR(c.relativeVelocity.y, kG * t, 0.05 * kG * t) << "the floor comes up at it";
    EXPECT_NEAR(c.normal.y, 1, 1e-3f) << "from the floor towards the crate";
    EXPECT_NEAR(c.point.y, 0, 0.05f);
    EXPECT_EQ(floorLog->contacts[0].collider, crate);
    EXPECT_EQ(floorLog->contacts[0].rigidbody, rb);
    EXPECT_NEAR(floorLog->contacts[0].relativeVelocity.y, -kG * t, 0.05 * kG * t);
    EXPECT_NEAR(floorLog->contacts[0].normal.y, -1, 1e-3f);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(Magnitude(rb->velocity()), 0, 0.05f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float value;     // along x
    float expectDv;  // m/s after one step for a 4 kg body
};

class RigidbodyForces : public ::testing::TestWithParam<ForceCase> {};

TEST_P(RigidbodyForces, ChangeVelocityAsTheModeSays) {
    const ForceCase c = GetParam();
    PhysicsScene s;
    Rigidbody* rb = s.Body(*s.Box("Crate", Vec3(0, 0, 0), Vec3(1)), 4);
    rb->useGravity = false;
    s.Step();
    rb->AddForce(Vec3(c.value, 0, 0), c.mode);
    EXPECT_NEAR(rb->velocity().x, 0, 1e-6f) << "applied at the next step";
    s.Step();
    EXPECT_NEAR(rb->velocity().x, c.expectDv, 1e-4f);
    EXPECT_NEAR(rb->GetTransform().Position().x, c.expectDv * kStep, 1e-5f) << "and moved by it";
    s.Step();
    EXPECT_NEAR(rb->velocity().x, c.expectDv, 1e-4f) << "once only";
}

// Impulse J gives J / m; velocity change gives itself; a force F over one step gives
// F dt / m; an acceleration a gives a dt.
INSTANTIATE_TEST_SUITE_P(
    Modes, RigidbodyForces,
    ::testing::Values(ForceCase{"Impulse", ForceMode::Impulse, 2, 2.0f / 4},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 2, 2},
                      ForceCase{"Force", ForceMode::Force, 40, 40 * kStep / 4},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 10, 10 * kStep}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Rigidbody, DragTakesItsShareOfTheVelocityEachStep) {
    PhysicsScene s;
    Rigidbody* rb = s.Body(*s.Box("Crate", Vec3(0, 0, 0), Vec3(1)));
    rb->useGravity = false;
    rb->drag = 2;
    rb->SetVelocity(Vec3(10, 0, 0));
    s.Step(10);
    EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 - 2 * kStep, 10), 1e-3f);
    rb->drag = 0;
    const float v = rb->velocity().x;
    s.Step(10);
    EXPECT_NEAR(rb->velocity().x, v, 1e-5f) << "no drag, no loss";
}

TEST(Rigidbody, TorqueImpulseTurnsItUnlessRotationIsFrozen) {
    PhysicsScene s;
    // A 1 x 2 x 3 m box of 6 kg: about x its moment of inertia is m (2² + 3²) / 12.
    Rigidbody* free = s.Body(*s.Box("Free", Vec3(0, 0, 0), Vec3(1, 2, 3)), 6);
    Rigidbody* frozen = s.Body(*s.Box("Frozen", Vec3(5, 0, 0), Vec3(1, 2, 3)), 6);
    free->useGravity = frozen->useGravity = false;
    free->angularDrag = frozen->angularDrag = 0;
    frozen->freezeRotation = true;
    free->AddTorque(Vec3(1, 0, 0), ForceMode::Impulse);
    frozen->AddTorque(Vec3(1, 0, 0), ForceMode::Impulse);
    s.Step(20);
    const float inertia = 6 * (4.0f + 9.0f) / 12;
    EXPECT_NEAR(free->angularVelocity().x, 1 / inertia, 0.02f / inertia);
    EXPECT_NEAR(Angle(free->GetTransform().Rotation(), kQuatIdentity),
                20 * kStep / inertia * kRad2Deg, 0.1f);
    EXPECT_EQ(Magnitude(frozen->angularVelocity()), 0);
    EXPECT_NEAR(Angle(frozen->GetTransform().Rotation(), kQuatIdentity), 0, 1e-4f);
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndPushesWhenMoved) {
    PhysicsScene s;
    s.Floor();
    BoxCollider* pusher = s.Box("Pusher", Vec3(-2, 0.5f, 0), Vec3(1));
    Rigidbody* kinematic = s.Body(*pusher);
    kinematic->isKinematic = true;
    Rigidbody* crate = s.Body(*s.Box("Crate", Vec3(0, 0.5f, 0), Vec3(1)));
    s.Step(20);
    // Set through the transform: it is there, gravity does nothing to it.
    pusher->GetTransform().SetPosition(Vec3(-2, 0.5f, 4));
    s.Step(20);
    EXPECT_EQ(pusher->GetTransform().Position(), Vec3(-2, 0.5f, 4));
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast(Vec3(-2, 5, 4), Vec3(0, -1, 0), 10, -1, hit));
    EXPECT_EQ(hit.collider, pusher);
    // Moved by MovePosition it sweeps the crate along.
    pusher->GetTransform().SetPosition(Vec3(-2, 0.5f, 0));
    for (int i = 0; i < 50; ++i) {
        kinematic->MovePosition(Vec3(-2 + 2 * kStep * static_cast<float>(i + 1), 0.5f, 0));
        s.Step();
    }
    EXPECT_NEAR(pusher->GetTransform().Position().x, 0, 1e-4f);
    EXPECT_GT(crate->GetTransform().Position().x, 0.9f) << "pushed ahead of it";
}

TEST(Rigidbody, ChildCollidersMoveWithTheirBody) {
    PhysicsScene s;
    s.Floor();
    SceneObject* cart = s.world.CreateObject("Cart");
    cart->GetTransform().SetPosition(Vec3(0, 3, 0));
    s.Box("Front", Vec3(0, 3, 1), Vec3(1, 1, 1), Vec3(0), &cart->GetTransform());
    s.Box("Back", Vec3(0, 3, -1), Vec3(1, 1, 1), Vec3(0), &cart->GetTransform());
    Rigidbody* rb = cart->AddComponent<Rigidbody>();
    s.Step(150);
    // Both boxes rest on the floor; the cart keeps them 2 m apart and level.
    const Vec3 front = s.world.Find("Cart/Front")->GetTransform().Position();
    const Vec3 back = s.world.Find("Cart/Back")->GetTransform().Position();
    EXPECT_NEAR(front.y, 0.5f, 0.02f);
    EXPECT_NEAR(back.y, 0.5f, 0.02f);
    EXPECT_NEAR(Distance(front, back), 2, 1e-3f);
    EXPECT_NEAR(cart->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(Magnitude(rb->velocity()), 0, 0.05f);
}

TEST(Rigidbody, BecomesDynamicAndTakesAnImpulseInTheSameFrame) {
    // The player's death: a kinematic body under a controller gets a capsule, falls and tips.
    PhysicsScene s;
    s.Floor();
    CharacterController* cc = s.Controller("Player", Vec3(0, 0, 0));
    Rigidbody* rb = cc->Owner().AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    s.Settle(*cc);
    auto* capsule = cc->Owner().AddComponent<CapsuleCollider>();
    capsule->radius = cc->radius;
    capsule->height = cc->height;
    capsule->center = cc->center;
    rb->isKinematic = false;
    rb->useGravity = true;
    rb->drag = 15;
    rb->angularDrag = 1;
    rb->continuousCollision = true;
    rb->AddForce(Vec3(0, 10, 0), ForceMode::Impulse);
    rb->AddTorque(Vec3(0, 0, 1), ForceMode::Impulse);
    s.Step();
    EXPECT_GT(rb->velocity().y, 0) << "thrown up";
    EXPECT_GT(std::fabs(rb->angularVelocity().z), 0);
    s.Step(200);
    const float y = cc->GetTransform().Position().y;
    EXPECT_GT(y, -0.1f) << "did not fall through the floor";
    EXPECT_LT(y, 2.0f);
    EXPECT_LT(Magnitude(rb->velocity()), 0.1f);
}

// A field set while the body falls counts from the next step, whether code assigns it or
// data is read into it (a saved game, an animation track): the physics compares only the
// bodies whose fields were set.
struct FieldChangeCase {
    const char* field;
    Json value;
    // Checks the body 10 steps after the change; `v0`, `y0`: its velocity and height then.
    void (*check)(const Rigidbody& rb, float v0, float y0);
};

TEST(Rigidbody, FieldsSetWhileFallingCountAtTheNextStep) {
    const FieldChangeCase cases[] = {
        {"useGravity", false,
         [](const Rigidbody& rb, float v0, float) {
             EXPECT_NEAR(rb.velocity().y, v0, 1e-3f) << "no longer accelerates";
         }},
        {"isKinematic", true,
         [](const Rigidbody& rb, float, float y0) {
             EXPECT_NEAR(rb.GetTransform().Position().y, y0, 1e-4f) << "stays where it was";
             EXPECT_EQ(rb.velocity(), Vec3(0));
         }},
        {"drag", 20,
         [](const Rigidbody& rb, float, float) {
             // Each step keeps 60 % and gravity adds 0.2 m/s: it tends to -0.5 m/s.
             EXPECT_GT(rb.velocity().y, -0.6f) << "held back";
         }},
    };
    for (const FieldChangeCase& c : cases) {
        const FieldInfo* field = TypeRegistry::Get().Find<Rigidbody>()->FindField(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        for (bool fromData : {false, true}) {
            SCOPED_TRACE(std::string(c.field) + (fromData ? " read from data" : " assigned"));
            PhysicsScene s;
            Rigidbody* rb = s.Body(*s.Box("Crate", Vec3(0, 100, 0), Vec3(1)));
            s.Step(10);
            const float v0 = rb->velocity().y;
            const float y0 = rb->GetTransform().Position().y;
            ASSERT_LT(v0, -1.5f) << "falling";
            if (fromData) {
                LoadContext ctx;
                field->read(rb, c.value, ctx);
                ASSERT_FALSE(ctx.HasErrors());
            } else if (field->name == "useGravity") {
                rb->useGravity = false;
            } else if (field->name == "isKinematic") {
                rb->isKinematic = true;
            } else {
                rb->drag = 20;
            }
            EXPECT_EQ(field->write(rb), c.value);
            s.Step(10);
            c.check(*rb, v0, y0);
        }
    }
}

TEST(Rigidbody, SleepsAtRestAndWakesWhenAsked) {
    PhysicsScene s;
    s.Floor();
    Rigidbody* rb = s.Body(*s.Box("Crate", Vec3(0, 0.6f, 0), Vec3(1)));
    for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) s.Step();
    ASSERT_TRUE(rb->IsSleeping());
    const uint64_t version = rb->GetTransform().WorldVersion();
    s.Step(5);
    EXPECT_EQ(rb->GetTransform().WorldVersion(), version)
        << "a sleeping body leaves its transform alone";
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->AddForce(Vec3(0, 5, 0), ForceMode::VelocityChange);
    s.Step();
    EXPECT_GT(rb->GetTransform().Position().y, 0.55f);
}

TEST(Rigidbody, InterpolationBlendsTheLastTwoStepsBetweenThem) {
    PhysicsScene s;
    Rigidbody* rb = s.Body(*s.Box("Crate", Vec3(0, 0, 0), Vec3(1)));
    rb->useGravity = false;
    rb->interpolate = true;
    rb->SetVelocity(Vec3(1, 0, 0));
    s.Step(3);  // the body is 3 steps of 2 cm along; the transform shows one step less
    EXPECT_NEAR(rb->GetTransform().Position().x, 2 * kStep, 1e-4f);
    // Half a step later no step has run: the transform is half way through the last one.
    s.world.Frame(kStep / 2);
    EXPECT_NEAR(rb->GetTransform().Position().x, 2.5f * kStep, 1e-4f);
    s.world.Frame(kStep / 2);  // a step ran
    EXPECT_NEAR(rb->GetTransform().Position().x, 3 * kStep, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast(Vec3(-5, 0, 0), Vec3(1, 0, 0), 10, -1, hit));
    EXPECT_NEAR(hit.point.x, 4 * kStep - 0.5f, 1e-3f) << "queries see the simulated pose";
}

// Interpolation switched on before the body comes into the world, or by data while it is
// there, blends; switched off, the transform shows the simulated pose from the next step.
TEST(Rigidbody, InterpolationFollowsItsSwitchFromCodeOrData) {
    PhysicsScene s;
    BoxCollider* early = s.Box("Early", Vec3(0, 0, 0), Vec3(1));
    early->Owner().SetActive(false);
    Rigidbody* a = s.Body(*early);
    a->interpolate = true;
    early->Owner().SetActive(true);
    Rigidbody* b = s.Body(*s.Box("Late", Vec3(0, 0, 5), Vec3(1)));
    const FieldInfo* field = TypeRegistry::Get().Find<Rigidbody>()->FindField("interpolate");
    ASSERT_NE(field, nullptr);
    LoadContext ctx;
    s.Step();
    field->read(b, true, ctx);
    for (Rigidbody* rb : {a, b}) {
        rb->useGravity = false;
        rb->SetVelocity(Vec3(1, 0, 0));
    }
    s.Step(3);
    s.world.Frame(kStep / 2);
    EXPECT_NEAR(a->GetTransform().Position().x, 2.5f * kStep, 1e-4f) << "on before it came in";
    EXPECT_NEAR(b->GetTransform().Position().x, 2.5f * kStep, 1e-4f) << "on by data";
    a->interpolate = false;
    field->read(b, false, ctx);
    ASSERT_FALSE(ctx.HasErrors());
    s.world.Frame(kStep / 2);  // a step ran
    EXPECT_NEAR(a->GetTransform().Position().x, 4 * kStep, 1e-4f) << "off: the simulated pose";
    EXPECT_NEAR(b->GetTransform().Position().x, 4 * kStep, 1e-4f);
}

// The same scene run twice gives the same poses to the last bit.
std::vector<Vec3> RunPile() {
    PhysicsScene s;
    s.Floor();
    std::vector<Transform*> moving;
    for (int i = 0; i < 12; ++i) {
        BoxCollider* crate =
            s.Box("Crate" + std::to_string(i),
                  Vec3(0.3f * static_cast<float>(i % 3), 1 + 1.1f * static_cast<float>(i),
                       0.2f * static_cast<float>(i % 2)),
                  Vec3(1), Vec3(0, 15.0f * static_cast<float>(i), 0));
        s.Body(*crate);
        moving.push_back(&crate->GetTransform());
    }
    CharacterController* cc = s.Controller("Walker", Vec3(-4, 0, 0));
    moving.push_back(&cc->GetTransform());
    for (int i = 0; i < 150; ++i) {
        cc->Move(Vec3(3, -2, 0.5f) * kStep);
        s.Step();
    }
    std::vector<Vec3> out;
    for (Transform* t : moving) out.push_back(t->Position());
    return out;
}

TEST(Rigidbody, RunsAreRepeatable) {
    EXPECT_EQ(RunPile(), RunPile());
}

}  // namespace
}  // namespace hm
