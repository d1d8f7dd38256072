// The game's generator against the standard library's engine with the same multiplier and
// modulus, both drawing integers from 0 to 99.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "game/enemies/FastRandom.h"

namespace {

void BM_FastRandomRange(benchmark::State& state) {
    game::FastRandom random(12345);
    for (auto _ : state) benchmark::DoNotOptimize(random.Range(0, 100));
}
BENCHMARK(BM_FastRandomRange);

void BM_StdLcgUniformInt(benchmark::State& state) {
    std::linear_congruential_engine<uint64_t, 1132489760, 0, 2147483647> engine(12345);
    std::uniform_int_distribution<int> distribution(0, 99);
    for (auto _ : state) benchmark::DoNotOptimize(distribution(engine));
}
BENCHMARK(BM_StdLcgUniformInt);

}  // namespace

BENCHMARK_MAIN();
