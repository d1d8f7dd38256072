// Frame dispatch: a world of 10,000 components with an Update against the limit, a plain
// loop of virtual calls over a vector of the same components. The world's whole frame
// must stay within 2x the limit. A loop over small objects of their own shows what the
// components' size costs in memory traffic, apart from dispatch.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/scene/World.h"

namespace {

class Ticker : public hm::Component {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

// The same work without the engine: an owned vector of virtual objects.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainTicker : PlainBase {
    void Update() override { ++ticks; }
    int ticks = 0;
};

constexpr int kComponents = 10000;

void BM_VirtualLoopOverTheComponents(benchmark::State& state) {
    hm::World world;
    std::vector<hm::Component*> list;
    for (int i = 0; i < kComponents; ++i)
        list.push_back(world.CreateObject("T")->AddComponent<Ticker>());
    for (auto _ : state) {
        for (hm::Component* c : list) c->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_VirtualLoopOverTheComponents);

void BM_VirtualLoopOverSmallObjects(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> owned;
    std::vector<PlainBase*> list;
    for (int i = 0; i < kComponents; ++i) {
        owned.push_back(std::make_unique<PlainTicker>());
        list.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (PlainBase* p : list) p->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_VirtualLoopOverSmallObjects);

void BM_WorldFrame(benchmark::State& state) {
    hm::World world;
    for (int i = 0; i < kComponents; ++i) world.CreateObject("T")->AddComponent<Ticker>();
    world.Frame(1.0f / 60);  // Start runs once
    // A frame time that never reaches a physics step keeps the measure to dispatch.
    world.GetTime().SetFixedDeltaTime(1e9f);
    for (auto _ : state) {
        world.Frame(1e-6f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_WorldFrame);

}  // namespace

BENCHMARK_MAIN();
