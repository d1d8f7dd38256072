// One physics step with 100 capsule controllers walking through a level of 2,000 static
// boxes, and 10,000 ray casts against those boxes, side by side with a brute-force loop
// that tests every ray against every box (slab test). Prints the ratio of the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace {

using hm::Vec3;

constexpr float kStep = 0.02f;
constexpr int kBoxes = 2000;   // the floor and 1,999 crates, walls and steps
constexpr float kField = 100;  // the level spans -kField .. kField in x and z, metres
constexpr int kRays = 10000;
constexpr float kRayLength = 20;  // metres

struct Box {
    Vec3 min, max;
};

struct Ray {
    Vec3 origin, direction;
};

// Walks straight on and turns when something stops it from the side.
class Walker : public hm::Component {
public:
    hm::CharacterController* cc = nullptr;
    Vec3 direction{1, 0, 0};
    float fallSpeed = 0;
    std::mt19937* random = nullptr;

    void FixedUpdate() override {
        const float dt = GetTime().DeltaTime();
        fallSpeed = cc->isGrounded() ? -1.0f : fallSpeed - 9.81f * dt;
        const hm::CollisionFlags flags =
            cc->Move(direction * (3 * dt) + Vec3(0, fallSpeed * dt, 0));
        if (hm::HasAny(flags, hm::CollisionFlags::Sides)) {
            const float turn = std::uniform_real_distribution<float>(1.5f, 4.7f)(*random);
            direction = Vec3(std::cos(turn) * direction.x - std::sin(turn) * direction.z, 0,
                             std::sin(turn) * direction.x + std::cos(turn) * direction.z);
        }
    }
};

struct Level {
    explicit Level(int walkers) : random(7) {
        world.GetTime().SetFixedDeltaTime(kStep);
        physics = world.AddSystem(std::make_unique<hm::PhysicsWorld>(world));
        AddBox(Vec3(0, -0.5f, 0), Vec3(2 * kField + 20, 1, 2 * kField + 20));
        std::uniform_real_distribution<float> place(-kField, kField), width(0.5f, 3),
            height(0.2f, 4);
        while (static_cast<int>(boxes.size()) < kBoxes) {
            const Vec3 size(width(random), height(random), width(random));
            AddBox(Vec3(place(random), size.y / 2, place(random)), size);
        }
        for (int placed = 0; placed < walkers;) {
            const Vec3 feet(place(random), 0.1f, place(random));
            // Room for the capsule: the sphere reaches down to 10 cm above the floor.
            if (!physics->OverlapSphere(feet + Vec3(0, 1.1f, 0), 1.0f, hm::LayerMask::kEverything)
                     .empty())
                continue;
            hm::SceneObject* o = world.CreateObject("Walker" + std::to_string(placed++));
            o->GetTransform().SetPosition(feet);
            auto* cc = o->AddComponent<hm::CharacterController>();
            cc->center = Vec3(0, 1, 0);
            o->SetLayer(1);
            auto* w = o->AddComponent<Walker>();
            w->cc = cc;
            w->random = &random;
            const float yaw = place(random);
            w->direction = Vec3(std::cos(yaw), 0, std::sin(yaw));
        }
    }

    void AddBox(Vec3 center, Vec3 size) {
        hm::SceneObject* o = world.CreateObject("Box");
        o->GetTransform().SetPosition(center);
        auto* collider = o->AddComponent<hm::BoxCollider>();
        collider->size = size;
        index[collider] = static_cast<int>(boxes.size());
        boxes.push_back({center - size * 0.5f, center + size * 0.5f});
    }

    // The box our ray cast hits, by index; -1 when none.
    int Nearest(const Ray& ray) const {
        hm::RaycastHit hit;
        if (!physics->Raycast(ray.origin, ray.direction, kRayLength, hm::LayerMask::kEverything,
                              hit))
            return -1;
        auto it = index.find(hit.collider);
        return it == index.end() ? -2 : it->second;
    }

    std::vector<Ray> Rays(int count) {
        std::uniform_real_distribution<float> place(-kField, kField), up(0.3f, 2.5f),
            angle(-3.1416f, 3.1416f), pitch(-0.15f, 0.15f);
        std::vector<Ray> rays;
        for (int i = 0; i < count; ++i) {
            const float yaw = angle(random), p = pitch(random);
            rays.push_back(
                {Vec3(place(random), up(random), place(random)),
                 Vec3(std::cos(yaw) * std::cos(p), std::sin(p), std::sin(yaw) * std::cos(p))});
        }
        return rays;
    }

    std::mt19937 random;
    hm::World world;
    hm::PhysicsWorld* physics = nullptr;
    std::vector<Box> boxes;
    std::unordered_map<const hm::Collider*, int> index;
};

// The nearest box the ray enters within kRayLength, by index; rays starting inside a box
// do not hit it (as with the physics). -1 when none.
int BruteForceBox(const std::vector<Box>& boxes, const Ray& ray) {
    const Vec3 inv(1 / ray.direction.x, 1 / ray.direction.y, 1 / ray.direction.z);
    float nearest = kRayLength;
    int found = -1;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const Vec3 t0 = (b.min - ray.origin) * inv;
        const Vec3 t1 = (b.max - ray.origin) * inv;
        const Vec3 lo = glm::min(t0, t1), hi = glm::max(t0, t1);
        const float enter = std::max({lo.x, lo.y, lo.z});
        const float exit = std::min({hi.x, hi.y, hi.z});
        if (enter >= 0 && enter <= exit && enter <= nearest) {
            nearest = enter;
            found = static_cast<int>(i);
        }
    }
    return found;
}

float Ours(const hm::PhysicsWorld& physics, const Ray& ray) {
    hm::RaycastHit hit;
    return physics.Raycast(ray.origin, ray.direction, kRayLength, hm::LayerMask::kEverything, hit)
               ? hit.distance
               : -1;
}

void BM_PhysicsStep100Controllers(benchmark::State& state) {
    Level level(100);
    for (int i = 0; i < 50; ++i) level.world.Frame(kStep);  // settle on the floor
    for (auto _ : state) level.world.Frame(kStep);          // one physics step a frame
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsStep100Controllers)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Raycast10kOurs(benchmark::State& state) {
    Level level(0);
    const std::vector<Ray> rays = level.Rays(kRays);
    // Both ways must find the same box before their times mean anything. Bullet rounds box
    // edges by its collision margin, so a few grazing rays may differ.
    int disagree = 0, hits = 0;
    for (const Ray& r : rays) {
        const int a = level.Nearest(r), b = BruteForceBox(level.boxes, r);
        hits += a >= 0;
        if (a != b) ++disagree;
    }
    if (disagree > kRays / 200)
        state.SkipWithError("the ray casts disagree with the brute-force loop");
    state.counters["hits"] = hits;
    state.counters["disagree"] = disagree;
    for (auto _ : state) {
        float sum = 0;
        for (const Ray& r : rays) sum += Ours(*level.physics, r);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Raycast10kOurs)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Raycast10kBruteForce(benchmark::State& state) {
    Level level(0);
    const std::vector<Ray> rays = level.Rays(kRays);
    for (auto _ : state) {
        float sum = 0;
        for (const Ray& r : rays) sum += static_cast<float>(BruteForceBox(level.boxes, r));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Raycast10kBruteForce)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Prints the console report and then how many times faster our ray casts are.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            const std::string name = r.benchmark_name();
            if (name.rfind("BM_Raycast10kOurs", 0) == 0) ours = r.GetAdjustedRealTime();
            if (name.rfind("BM_Raycast10kBruteForce", 0) == 0) brute = r.GetAdjustedRealTime();
        }
    }
    double ours = 0, brute = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.ours > 0 && reporter.brute > 0) {
        std::printf(
            "10,000 ray casts: brute force %.2f ms, ours %.2f ms (medians): %.1f times faster\n",
            reporter.brute, reporter.ours, reporter.brute / reporter.ours);
    }
    benchmark::Shutdown();
    return 0;
}
