// Generated levels of 1,000, 10,000 and 30,000 objects at constant density, run headless
// as the game runs: the frame cost per object once the bodies have settled (after 2 s),
// the load and the teardown (a scene change). Every 10 objects are one 6 x 6 m cell: a
// floor tile, a wall and three crates of static boxes, three falling crates (bodies, one
// of them inside the volume), a trigger volume and a hinged door. Prints the frame cost
// per object at 10,000 against that at 1,000 and the teardown of 30,000 against its load.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "MedianReporter.h"
#include "support/engine/TestApp.h"

namespace {

using Clock = std::chrono::steady_clock;

// Must equal the number of top-level objects Cell returns, because Level divides the requested
// count by it. The Mesh and Handle children are not counted.
constexpr int kObjectsPerCell = 10;
constexpr float kCell = 6;              // metres
constexpr double kSettleSeconds = 2.5;  // bodies fall asleep after 2 s at rest
constexpr int kMeasuredFrames = 60;     // one second at the test frame time

hm::Json Vec(float x, float y, float z) {
    return hm::Json::array({x, y, z});
}

// Only the Mesh child is scaled. The parent keeps its own scale and takes the size in its
// collider, so other children, such as a door's handle, are not stretched. The BoxCollider is
// component 0; callers append theirs after it, and Cell relies on that order.
hm::Json Box(const std::string& name, hm::Json position, hm::Json size, const char* material) {
    return {{"name", name},
            {"position", std::move(position)},
            {"components", hm::Json::array({{{"type", "BoxCollider"}, {"size", size}}})},
            {"children",
             hm::Json::array(
                 {{{"name", "Mesh"},
                   {"scale", size},
                   {"components", hm::Json::array({{{"type", "MeshRenderer"},
                                                    {"mesh", "cube"},
                                                    {"material", {{"asset", material}}}}})}}})}};
}

hm::Json Crate(const std::string& name, hm::Json position) {
    hm::Json crate = Box(name, std::move(position), Vec(0.5f, 0.5f, 0.5f), "materials/wood_door");
    crate["components"].push_back({{"type", "Rigidbody"}, {"mass", 5}});
    return crate;
}

// Lays cells out row by row on a square grid around the origin, side cells wide. With side 10,
// index 37 is column 7, row 3, so x = (7 - 5) * 6 = 12 and z = (3 - 5) * 6 = -12. The index in
// each name keeps names unique across the level.
hm::Json Cell(int index, int side) {
    const float x = (static_cast<float>(index % side) - side / 2.0f) * kCell;
    const float z = (static_cast<float>(index / side) - side / 2.0f) * kCell;
    const std::string id = std::to_string(index);
    hm::Json objects = hm::Json::array();
    objects.push_back(
        Box("Floor" + id, Vec(x, -0.1f, z), Vec(kCell, 0.2f, kCell), "materials/metal"));
    // The floor's top is at y = 0, where the wall stands. The 0.1 is half the wall's thickness and
    // puts its outer face on the cell's edge.
    objects.push_back(Box("Wall" + id, Vec(x, 1.5f, z - kCell / 2 + 0.1f), Vec(kCell, 3, 0.2f),
                          "materials/metal"));
    for (int i = 0; i < 3; ++i) {
        objects.push_back(Box("Block" + id + "_" + std::to_string(i),
                              Vec(x - 2 + 1.6f * static_cast<float>(i), 0.5f, z - 1.8f),
                              Vec(1, 1, 1), "materials/metal"));
    }
    // The crates start with their undersides 0.35, 0.75 and 1.15 m above the floor, and 1.5 m
    // apart in x, so they land at different times and clear of each other.
    for (int i = 0; i < 3; ++i) {
        objects.push_back(Crate("Crate" + id + "_" + std::to_string(i),
                                Vec(x - 1.5f + 1.5f * static_cast<float>(i),
                                    0.6f + 0.4f * static_cast<float>(i), z + 1)));
    }
    // Centred on the first crate's column and reaching 1 m each way, so it ends 0.25 m short of
    // the second crate.
    objects.push_back(
        {{"name", "Volume" + id},
         {"position", Vec(x - 1.5f, 1, z + 1)},
         {"components",
          hm::Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(2, 2, 2)}},
                           {{"type", "TriggerInTimeActivator"}, {"m_Time", 10}}})}});
    hm::Json door = Box("Door" + id, Vec(x + 2.5f, 1.05f, z + 2.5f), Vec(1, 2.1f, 0.08f),
                        "materials/wood_door");
    door["components"].push_back({{"type", "ObjectDoor"}, {"m_openDoorAngle", Vec(0, 95, 0)}});
    door["children"].push_back({{"name", "Handle"}, {"position", Vec(-0.35f, 0, -0.06f)}});
    // Component 1 is the ObjectDoor just appended. The path carries the cell's index, so each door
    // refers to its own handle.
    door["components"][1]["m_handle"] = {{"object", "Door" + id + "/Handle"}};
    objects.push_back(std::move(door));
    return objects;
}

// A remainder below ten objects is dropped, and the camera comes on top of the count. The side is
// rounded up so that every cell fits: 10,000 objects give 1,000 cells and a side of 32, with the
// last row left partly empty.
hm::Json Level(int objects) {
    const int cells = objects / kObjectsPerCell;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cells))));
    hm::Json list = hm::Json::array();
    list.push_back({{"name", "Camera"},
                    {"position", Vec(0, 8, 0)},
                    {"components", hm::Json::array({{{"type", "Camera"}}})}});
    for (int i = 0; i < cells; ++i) {
        for (hm::Json& o : Cell(i, side)) list.push_back(std::move(o));
    }
    return {{"objects", std::move(list)}};
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The level is loaded and settled once per repetition, before the loop, so the iterations measure
// successive batches of frames of the same running world.
void BM_LevelFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const hm::Json level = Level(n);
    hm::test::TestApp app(level);
    if (!app.Ok()) {
        state.SkipWithError(app.ErrorText().c_str());
        return;
    }
    app.RunFor(kSettleSeconds);
    const std::string part = "frames-" + std::to_string(n);
    for (auto _ : state) {
        const auto start = Clock::now();
        // Under callgrind only the measured frames are collected, each batch as its own part
        // (bench/level_instructions.sh).
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < kMeasuredFrames; ++i) app.Frame();
        CALLGRIND_TOGGLE_COLLECT;
        // The mean time of one frame, in seconds as the library expects; main divides it further
        // by the object count.
        state.SetIterationTime(Seconds(start) / kMeasuredFrames);
        CALLGRIND_DUMP_STATS_AT(part.c_str());
    }
}
// Repetitions are needed for the median aggregate, the only result MedianReporter keeps.
BENCHMARK(BM_LevelFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Iterations(5)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_LevelLoad(benchmark::State& state) {
    const hm::Json level = Level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto start = Clock::now();
        auto app = std::make_unique<hm::test::TestApp>(level);
        app->Frame();  // the first step builds the bodies
        state.SetIterationTime(Seconds(start));
        if (!app->Ok()) state.SkipWithError(app->ErrorText().c_str());
        // The manual time is already set, so destroying the app does not count as loading; the
        // pause also keeps it out of the library's CPU time.
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}

void BM_LevelTeardown(benchmark::State& state) {
    const hm::Json level = Level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<hm::test::TestApp>(level);
        app->RunFor(kSettleSeconds);
        state.ResumeTiming();
        const auto start = Clock::now();
        app->GetWorld().ClearScene();
        // Timed together with the clear, so that any work left over for the next frame is counted
        // too.
        app->Frame();
        state.SetIterationTime(Seconds(start));
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_LevelLoad)
    ->Arg(1000)
    ->Arg(30000)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelTeardown)
    ->Arg(1000)
    ->Arg(30000)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Median matches by prefix, so the closing slash matters: without it "BM_LevelFrame/1000"
    // would also fit the 10,000 run. The medians are in microseconds, the registered unit, hence
    // the factor 1e3 below to print nanoseconds.
    const double f1 = reporter.Median("BM_LevelFrame/1000/") / 1000;
    const double f10 = reporter.Median("BM_LevelFrame/10000/") / 10000;
    const double f30 = reporter.Median("BM_LevelFrame/30000/") / 30000;
    // A median is 0 when a filter left that benchmark out; the ratio is then not printed, which
    // also avoids dividing by zero.
    if (f1 > 0 && f10 > 0) {
        std::printf("frame per object (medians): 1,000 %.1f ns, 10,000 %.1f ns (%.2fx)", f1 * 1e3,
                    f10 * 1e3, f10 / f1);
        if (f30 > 0) std::printf(", 30,000 %.1f ns (%.2fx)", f30 * 1e3, f30 / f1);
        std::printf("\n");
    }
    const double load = reporter.Median("BM_LevelLoad/30000/");
    const double down = reporter.Median("BM_LevelTeardown/30000/");
    if (load > 0 && down > 0) {
        std::printf("30,000 objects (medians): load %.0f ms, teardown %.0f ms (%.2fx the load)\n",
                    load, down, down / load);
    }
    benchmark::Shutdown();
    return 0;
}
