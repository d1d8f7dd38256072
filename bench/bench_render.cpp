// Frame time of the GL renderer in a 1280×720 window under Xvfb (Mesa's software GL):
// 2,000 lit boxes in four materials against an empty frame (clear and swap) in the same
// run, with the draw calls and state changes of one frame. Without a display or GL the
// benchmarks report an error and measure nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/host/AppConfig.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/World.h"
#include "support/engine/Display.h"

namespace {

constexpr int kBoxes = 2000;

// One window for the whole run: a window per benchmark would measure its creation too.
std::unique_ptr<hm::SdlPlatform> sharedWindow;

hm::SdlPlatform* Window(std::string& error) {
    static std::string why;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (hm::test::EnsureDisplay(why)) {
            hm::AppConfig config;
            config.width = 1280;
            config.height = 720;
            hm::Result<std::unique_ptr<hm::SdlPlatform>> opened = hm::SdlPlatform::Create(config);
            sharedWindow = std::move(opened.value);
            why = opened.status.Text();
            if (sharedWindow) sharedWindow->SetVSync(false);
        }
    }
    error = why;
    return sharedWindow.get();
}

struct Scene {
    std::unique_ptr<hm::World> world;
    hm::RenderSystem* render = nullptr;
};

Scene MakeScene(hm::SdlPlatform& window, int boxes) {
    Scene s;
    s.world = std::make_unique<hm::World>();
    s.render = s.world->AddSystem(std::make_unique<hm::RenderSystem>(*s.world, window));
    s.render->Shaders().SetDataFolder(HM_DATA_DIR);
    hm::SceneObject* cam = s.world->CreateObject("Camera");
    cam->GetTransform().SetPosition({0, 12, -30});
    cam->GetTransform().SetRotation(hm::EulerToQuat({25, 0, 0}));
    cam->AddComponent<hm::Camera>();
    hm::SceneObject* sun = s.world->CreateObject("Sun");
    sun->GetTransform().SetRotation(hm::EulerToQuat({50, 30, 0}));
    sun->AddComponent<hm::Light>()->type = hm::LightType::Directional;
    for (int i = 0; i < 2; ++i) {
        hm::SceneObject* lamp = s.world->CreateObject("Lamp");
        lamp->GetTransform().SetPosition({i ? 10.0f : -10.0f, 3, 10});
        lamp->AddComponent<hm::Light>()->range = 15;
    }
    std::shared_ptr<hm::Material> materials[4];
    const hm::Color colors[4] = {
        {0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.2f, 1}, {0.2f, 0.3f, 0.9f, 1}, {0.8f, 0.8f, 0.7f, 1}};
    for (int m = 0; m < 4; ++m) {
        materials[m] = std::make_shared<hm::Material>(s.render->Shaders().Find("Standard"));
        materials[m]->SetColor("_Color", colors[m]);
    }
    // A 50 × 40 field of boxes filling the view.
    for (int i = 0; i < boxes; ++i) {
        hm::SceneObject* o = s.world->CreateObject("Box");
        o->GetTransform().SetPosition(
            {static_cast<float>(i % 50) - 24.5f, 0.5f, static_cast<float>(i / 50) * 1.2f});
        o->GetTransform().SetLocalScale({0.8f, 0.8f, 0.8f});
        auto* r = o->AddComponent<hm::MeshRenderer>();
        r->mesh.primitive = "cube";
        r->SetSharedMaterial(materials[(i * 7) % 4]);
    }
    return s;
}

void RunFrames(benchmark::State& state, int boxes) {
    std::string error;
    hm::SdlPlatform* window = Window(error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Scene scene = MakeScene(*window, boxes);
    if (scene.render->IsNull()) {
        state.SkipWithError("the GL context cannot be used by the renderer");
        return;
    }
    for (int i = 0; i < 3; ++i) scene.world->Frame(1.0f / 60);  // uploads and compiles
    for (auto _ : state) scene.world->Frame(1.0f / 60);
    const hm::RenderStats& stats = scene.render->Stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["stateChanges"] = stats.stateChanges;
    state.counters["culled"] = stats.culled;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EmptyFrame(benchmark::State& state) {
    RunFrames(state, 0);
}
void BM_LitBoxes2000(benchmark::State& state) {
    RunFrames(state, kBoxes);
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_LitBoxes2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedWindow.reset();  // before the private Xvfb, if one was started, goes away at exit
    return 0;
}
