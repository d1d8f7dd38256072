// The CPU side of drawing a frame of the slice: lights gathered, shadow views chosen with
// their casters, the camera's draws culled and sorted, at the moments of the playthrough
// the screenshots show (waking in the cellar, at the note, through the door, the chapel).
// Headless, so with the null back end: what it measures is ours, not the driver's. The
// counters give the draws of the camera's view and of the shadow views.
#include <benchmark/benchmark.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/mesh/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShadowCache.h"
#include "engine/render/ShadowPlanner.h"
#include "engine/render/Texture.h"
#include "support/engine/TestApp.h"

namespace {

std::string ReadScript() {
    std::ifstream in(HM_SOURCE_DIR "/tests/fixtures/slice/playthrough.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double TextureMegabytes(hm::RenderSystem& render);

void BM_SliceFrameCpu(benchmark::State& state) {
    const double moment = static_cast<double>(state.range(0)) / 10.0;
    hm::test::TestAppOptions options;
    options.script = ReadScript();
    options.seed = 7;
    hm::test::TestApp app(std::string("scenes/slice.json"), options);
    if (!app.Ok()) {
        state.SkipWithError(app.ErrorText().c_str());
        return;
    }
    app.RunFor(moment);
    hm::World& world = app.GetWorld();
    auto* render = world.TryService<hm::RenderSystem>();
    hm::Camera* camera = hm::Camera::Main(world);
    if (!render || !camera) {
        state.SkipWithError("no renderer or no camera");
        return;
    }
    const hm::QualitySettings quality;  // the default quality
    std::vector<hm::LightData> lights;
    std::vector<hm::ShadowView> views;
    std::vector<hm::ShadowCaster> casters;
    std::vector<hm::DrawItem> items;
    hm::RenderStats stats;
    hm::ShadowCache cache;
    const hm::Mat4 seen = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    for (auto _ : state) {
        stats = {};
        hm::DrawListBuilder::CollectLights(render->Lights(), lights);
        hm::ShadowPlanner::Plan(camera->GetTransform().Position(), quality.shadowLights,
                                quality.shadowResolution, render->Renderers(), lights, views,
                                casters, &seen);
        cache.Update(lights, views, casters, quality.shadowResolution, quality.shadowRedrawBudget,
                     world.GetTime().FrameCount());
        hm::DrawListBuilder::Build(*camera, render->Renderers(), lights, nullptr, items, stats);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["view_draws"] = static_cast<double>(items.size());
    state.counters["shadow_views"] = static_cast<double>(views.size());
    state.counters["shadow_draws"] = static_cast<double>(casters.size());
    state.counters["renderers"] = static_cast<double>(render->Renderers().size());
    state.counters["texture_MB"] = TextureMegabytes(*render);
}

// Every texture the slice's renderers draw with, each with its whole mip chain (4/3 of
// the image, RGBA8), as the GPU holds them.
double TextureMegabytes(hm::RenderSystem& render) {
    std::set<const hm::Texture*> textures;
    const auto add = [&](const hm::Material* m) {
        if (!m) return;
        for (const auto& p : m->Properties())
            if (p.texture) textures.insert(p.texture.get());
    };
    for (const hm::MeshRenderer* r : render.Renderers()) {
        add(r->SharedMaterial().get());
        if (const hm::Mesh* mesh = r->DrawnMesh()) {
            if (const auto* own = r->MeshMaterials(*mesh))
                for (const auto& m : *own) add(m.get());
        }
    }
    double bytes = 0;
    for (const hm::Texture* t : textures)
        bytes += static_cast<double>(t->Width()) * t->Height() * 4 * 4 / 3;
    return bytes / (1024 * 1024);
}
// Tenths of a second into the playthrough.
BENCHMARK(BM_SliceFrameCpu)->Arg(5)->Arg(92)->Arg(179)->Arg(279)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
