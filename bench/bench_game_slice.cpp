// The opening of the level played headless from waking to the exit, as CI runs it: how
// many seconds of game time the machine simulates per second of wall time (load included).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "support/engine/TestApp.h"

namespace {

constexpr double kPlaythroughSeconds = 34;

std::string ReadScript() {
    std::ifstream in(HM_SOURCE_DIR "/tests/fixtures/slice/playthrough.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_SlicePlaythrough(benchmark::State& state) {
    const std::string script = ReadScript();
    for (auto _ : state) {
        hm::test::TestAppOptions options;
        options.script = script;
        options.seed = 7;
        hm::test::TestApp app(std::string("scenes/slice.json"), options);
        if (!app.Ok()) {
            state.SkipWithError(app.ErrorText().c_str());
            return;
        }
        app.RunFor(kPlaythroughSeconds);
        benchmark::DoNotOptimize(app.GetWorld().ObjectCount());
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(
        kPlaythroughSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SlicePlaythrough)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
