// The engine's physics step against plain Bullet stepping the same scene with the same
// settings: 2,000 static boxes (a floor and 1,999 blocks) and 500 crates dropped onto them.
// Both time the same stretch of steps: the falling, the landing and the settling. Under
// callgrind each stretch is the only thing collected and is written out as its own part,
// so that bench/step_instructions.sh can set instructions per step side by side.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kStatic = 2000;  // the floor and 1,999 blocks
constexpr int kDynamic = 500;
constexpr float kField = 100;   // the level spans -kField .. kField in x and z, metres
constexpr int kWarmSteps = 10;  // the first steps build pairs and caches in both
constexpr int kSteps = 150;     // counted: three seconds of falling, landing and settling
// As the engine's bodies and shapes are made.
constexpr float kSleepLinear = 0.05f, kSleepAngular = 0.05f, kMargin = 0.04f;

struct BoxSpec {
    float x, y, z, sx, sy, sz;
};

// The same boxes for both, from one seed.
struct Scene {
    std::vector<BoxSpec> statics, crates;
    Scene() {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(-kField, kField), width(0.5f, 3),
            height(0.2f, 4), drop(2, 12), crate(0.3f, 1);
        statics.push_back({0, -0.5f, 0, 2 * kField + 20, 1, 2 * kField + 20});
        while (static_cast<int>(statics.size()) < kStatic) {
            const float sx = width(random), sy = height(random), sz = width(random);
            statics.push_back({place(random), sy / 2, place(random), sx, sy, sz});
        }
        while (static_cast<int>(crates.size()) < kDynamic) {
            const float s = crate(random);
            crates.push_back({place(random), 4 + drop(random), place(random), s, s, s});
        }
    }
};

btBoxShape* MakeBox(const BoxSpec& b) {
    const btVector3 half(b.sx / 2, b.sy / 2, b.sz / 2);
    auto* box = new btBoxShape(half);
    box->setMargin(std::min(kMargin, std::min({half.x(), half.y(), half.z()}) * 0.5f));
    return box;
}

// Plain Bullet as the engine configures it: default configuration, dynamic tree
// broadphase, sequential impulse solver, no automatic update of still objects' boxes,
// one step of exactly the step time without substeps.
struct PlainBullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit PlainBullet(const Scene& scene) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        for (const BoxSpec& b : scene.statics) {
            shapes.emplace_back(MakeBox(b));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->forceActivationState(ISLAND_SLEEPING);
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(b.x, b.y, b.z)));
            world.addCollisionObject(o.get(), -1, -1);
            objects.push_back(std::move(o));
        }
        for (const BoxSpec& b : scene.crates) {
            shapes.emplace_back(MakeBox(b));
            const float mass = 1;
            btVector3 inertia(0, 0, 0);
            shapes.back()->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(),
                                                          inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(b.x, b.y, b.z)));
            body->setSleepingThresholds(kSleepLinear, kSleepAngular);
            body->setDamping(0, 0);
            world.addRigidBody(body.get(), -1, -1);
            bodies.push_back(std::move(body));
        }
        broadphase.optimize();
    }
    ~PlainBullet() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void Step() { world.stepSimulation(kStep, 0, kStep); }
};

struct EngineScene {
    hm::World world;

    explicit EngineScene(const Scene& scene) {
        world.GetTime().SetFixedDeltaTime(kStep);
        world.AddSystem(std::make_unique<hm::PhysicsWorld>(world));
        for (const BoxSpec& b : scene.statics) Add(b);
        for (const BoxSpec& b : scene.crates) Add(b)->AddComponent<hm::Rigidbody>();
    }
    hm::SceneObject* Add(const BoxSpec& b) {
        hm::SceneObject* o = world.CreateObject("Box");
        o->GetTransform().SetPosition(hm::Vec3(b.x, b.y, b.z));
        o->AddComponent<hm::BoxCollider>()->size = hm::Vec3(b.sx, b.sy, b.sz);
        return o;
    }
    void Step() { world.Frame(kStep); }  // one frame of exactly one physics step
};

// Runs the warm-up, then times (and under callgrind collects) kSteps steps: the time
// reported is that of all kSteps.
template <class S>
void TimeSteps(benchmark::State& state, const char* part) {
    const Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<S>(scene);
        for (int i = 0; i < kWarmSteps; ++i) s->Step();
        state.ResumeTiming();
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < kSteps; ++i) s->Step();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(part);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

void BM_PlainBulletSteps(benchmark::State& state) {
    TimeSteps<PlainBullet>(state, "plain");
}
void BM_EngineSteps(benchmark::State& state) {
    TimeSteps<EngineScene>(state, "engine");
}
BENCHMARK(BM_PlainBulletSteps)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSteps)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
