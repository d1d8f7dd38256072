// The CPU side of the post-process effect: a frame of a camera with the effect (its grain
// frames, its grading values, the mob reports) against the same frame without it, on the
// null renderer, so that only the effect's own work is timed; and a burst of mob reports.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Json.h"
#include "game/core/IProximityNoise.h"
#include "game/rendering/PostProcessEffect.h"
#include "support/engine/TestApp.h"

namespace {

std::string Scene(bool withEffect) {
    std::string effect = withEffect ? R"(, {"type": "PostProcessEffect", "m_NoiseTextures": [
        {"asset": "textures/grain/grain_0"}, {"asset": "textures/grain/grain_1"},
        {"asset": "textures/grain/grain_2"}, {"asset": "textures/grain/grain_3"}]})"
                                    : "";
    return R"({"objects": [{"name": "Camera", "components": [{"type": "Camera"})" + effect + "]}]}";
}

// One frame of a world whose only object is the camera; Arg(1) adds the effect.
void BM_CameraFrame(benchmark::State& state) {
    const bool withEffect = state.range(0) != 0;
    hm::test::TestApp app(hm::Json::parse(Scene(withEffect)));
    if (!app.Ok()) {
        state.SkipWithError(app.ErrorText().c_str());
        return;
    }
    app.Frame();
    int i = 0;
    for (auto _ : state) {
        // A mob walking in and out of reach, reporting at every frame.
        game::IProximityNoise::Report(app.GetWorld().GetTime().TimeSinceStart(),
                                      static_cast<float>(i++ % 20));
        app.Frame();
    }
    state.SetLabel(withEffect ? "with the effect" : "camera only");
}
BENCHMARK(BM_CameraFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Mob reports alone: eight mobs in one report window.
void BM_MobReports(benchmark::State& state) {
    hm::test::TestApp app(hm::Json::parse(Scene(true)));
    if (!app.Ok()) {
        state.SkipWithError(app.ErrorText().c_str());
        return;
    }
    app.Frame();
    float t = 0;
    for (auto _ : state) {
        t += 0.06f;
        for (int mob = 0; mob < 8; ++mob)
            game::PostProcessEffect::SetNoiseDistance(t, static_cast<float>(20 - mob));
        benchmark::DoNotOptimize(game::PostProcessEffect::mobDistance);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_MobReports);

}  // namespace

BENCHMARK_MAIN();
