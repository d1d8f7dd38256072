// The cost of the mobs' own thinking, and the enemies' test level against real time.
//
// BM_MobSteps: 100 awake mobs on a floor among pillars, the player in their midst (some
// chase, the rest patrol), against the same 100 capsule controllers moved by a trivial
// component; the time per physics step, once the crowd has settled. The ratio printed at
// the end is the AI's overhead over moving the bodies at all.
// BM_EnemiesTestLevel: the enemies' test level played headless by its scenario script, in
// seconds of game time per second of wall time (load included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "MedianReporter.h"
#include "engine/core/Json.h"
#include "engine/data/TypeBuilder.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "support/engine/TestApp.h"

namespace {

using Clock = std::chrono::steady_clock;

// Walks its capsule forward at a mob's speed under gravity: all a body costs without a mind.
class BenchWalker : public hm::Component {
public:
    void FixedUpdate() override {
        hm::CharacterController* controller = Owner().GetComponent<hm::CharacterController>();
        if (!controller) return;
        const float dt = GetTime().FixedDeltaTime();
        const hm::Vec3 forward = GetTransform().Forward();
        fall_ = controller->isGrounded() ? 0 : fall_ - 9.81f * 1.75f * dt;
        controller->Move(hm::Vec3(forward.x * 2.6f, fall_, forward.z * 2.6f) * dt);
        GetTransform().Rotate({0, 40 * dt, 0});  // circles, so the crowd stays together
    }
    static void Reflect(hm::TypeBuilder<BenchWalker>&) {}

private:
    float fall_ = 0;
};

}  // namespace

HM_REGISTER_TYPE(BenchWalker)

namespace {

constexpr int kMobs = 100;
constexpr double kSettleSeconds = 3;
constexpr int kMeasuredFrames = 120;

hm::Json Vec(float x, float y, float z) {
    return hm::Json::array({x, y, z});
}

hm::Json Crowd(bool minds) {
    hm::Json objects = hm::Json::array();
    objects.push_back({{"name", "GlobalManager"},
                       {"components", hm::Json::array({{{"type", "GlobalManager"}}})}});
    objects.push_back(
        {{"name", "Manager"}, {"components", hm::Json::array({{{"type", "GameManager"}}})}});
    objects.push_back(
        {{"name", "Floor"},
         {"position", Vec(0, -0.5f, 0)},
         {"components", hm::Json::array({{{"type", "BoxCollider"}, {"size", Vec(80, 1, 80)}}})}});
    for (int i = 0; i < 16; ++i) {  // pillars to walk into and around
        objects.push_back(
            {{"name", "Pillar" + std::to_string(i)},
             {"position", Vec(-15 + 10.0f * (i % 4), 1.5f, -15 + 10.0f * (i / 4))},
             {"components", hm::Json::array({{{"type", "BoxCollider"}, {"size", Vec(1, 3, 1)}}})}});
    }
    for (int i = 0; i < kMobs; ++i) {
        const hm::Json position = Vec(-12.5f + 2.5f * (i % 10), 0, -12.5f + 2.5f * (i / 10));
        const std::string name = "Mob" + std::to_string(i);
        if (minds) {
            objects.push_back({{"template", "templates/mob.json"},
                               {"name", name},
                               {"position", position},
                               {"rotation", Vec(0, 36.0f * (i % 10), 0)}});
        } else {
            objects.push_back({{"name", name},
                               {"layer", "Enemy"},
                               {"position", position},
                               {"rotation", Vec(0, 36.0f * (i % 10), 0)},
                               {"components", hm::Json::array({{{"type", "CharacterController"},
                                                                {"center", Vec(0, 1, 0)},
                                                                {"radius", 0.4f},
                                                                {"height", 2}},
                                                               {{"type", "BenchWalker"}}})}});
        }
    }
    objects.push_back(
        {{"template", "templates/player"}, {"name", "Player"}, {"position", Vec(0, 0, 0)}});
    return {{"objects", std::move(objects)}};
}

void BM_MobSteps(benchmark::State& state) {
    const bool minds = state.range(0) == 1;
    hm::test::TestApp app(Crowd(minds));
    if (!app.Ok()) {
        state.SkipWithError(app.ErrorText().c_str());
        return;
    }
    app.RunFor(kSettleSeconds);
    const double step = app.GetWorld().GetTime().FixedDeltaTime();
    for (auto _ : state) {
        const double before = app.Now();
        const auto start = Clock::now();
        for (int i = 0; i < kMeasuredFrames; ++i) app.Frame();
        const double steps = (app.Now() - before) / step;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() / steps);
    }
}
BENCHMARK(BM_MobSteps)
    ->ArgName("mobs")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

constexpr double kLevelSeconds = 24;

void BM_EnemiesTestLevel(benchmark::State& state) {
    std::ifstream in(HM_SOURCE_DIR "/tests/fixtures/enemies/enemies_test.input");
    std::stringstream script;
    script << in.rdbuf();
    for (auto _ : state) {
        hm::test::TestAppOptions options;
        options.script = script.str();
        options.seed = 1;
        hm::test::TestApp app(std::string("scenes/enemies_test.json"), options);
        if (!app.Ok()) {
            state.SkipWithError(app.ErrorText().c_str());
            return;
        }
        app.RunFor(kLevelSeconds);
        benchmark::DoNotOptimize(app.GetWorld().ObjectCount());
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(
        kLevelSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EnemiesTestLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double walkers = reporter.Median("BM_MobSteps/mobs:0/");
    const double mobs = reporter.Median("BM_MobSteps/mobs:1/");
    if (walkers > 0 && mobs > 0) {
        std::printf("per physics step (medians): 100 mobs %.1f us, 100 walkers %.1f us (%.2fx)\n",
                    mobs, walkers, mobs / walkers);
    }
    benchmark::Shutdown();
    return 0;
}
