// CPU cost per frame of 30 monsters animated by their animator controller, cross-fading
// between idle and walk (each changes state every half second, out of step with the
// others), with their full skeletons: sampling, blending, bone transforms and the skinning
// matrices and bounds the renderer takes. Beside it, the same 30 monsters as static meshes
// (no animator; the renderer takes their bounds). Skinning itself runs on the GPU, so no
// vertex is touched on the CPU per frame in either.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/Resources.h"
#include "engine/mesh/SkinnedModel.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/World.h"

namespace {

constexpr int kMonsters = 30;

struct Crowd {
    hm::Resources resources{HM_SOURCE_DIR "/data"};
    std::unique_ptr<hm::World> world = std::make_unique<hm::World>();
    std::vector<hm::Animator*> animators;
    std::vector<hm::MeshRenderer*> renderers;

    explicit Crowd(bool skinned) {
        world->AddSystem(std::make_unique<hm::AnimationSystem>(*world));
        auto model = resources.Load<hm::SkinnedModel>("models/monster");
        auto controller = resources.Load<hm::AnimatorController>("anim/mob");
        for (int i = 0; i < kMonsters; ++i) {
            hm::SceneObject* mob = world->CreateObject("Mob");
            mob->GetTransform().SetPosition({float(i % 6) * 1.5f, 0, float(i / 6) * 1.5f});
            hm::SceneObject* body = world->CreateObject("Body", &mob->GetTransform());
            if (skinned) {
                auto* r = body->AddComponent<hm::SkinnedMeshRenderer>();
                r->model = model;
                r->Rebind();
                renderers.push_back(r);
                auto* a = mob->AddComponent<hm::Animator>();
                a->SetController(controller);
                animators.push_back(a);
            } else {
                auto* r = body->AddComponent<hm::MeshRenderer>();
                r->SetMesh(model->Parts().front().mesh);
                renderers.push_back(r);
            }
        }
    }

    void Frame(int frame) {
        // Each monster starts or stops walking every 30 frames, a frame apart from the next.
        for (size_t i = 0; i < animators.size(); ++i) {
            if ((frame + static_cast<int>(i)) % 30 == 0)
                animators[i]->SetBool("Walk", !animators[i]->GetBool("Walk"));
        }
        world->Frame(1.0f / 60.0f);
        for (hm::MeshRenderer* r : renderers) {
            hm::Vec3 centre;
            float radius = 0;
            r->WorldBounds(*r->DrawnMesh(), centre, radius);
            int bones = 0;
            benchmark::DoNotOptimize(r->BoneRows(bones));
            benchmark::DoNotOptimize(radius);
        }
    }
};

void RunCrowd(benchmark::State& state, bool skinned) {
    Crowd crowd(skinned);
    int frame = 0;
    for (int i = 0; i < 60; ++i) crowd.Frame(frame++);  // past the first fades and binds
    int fading = 0;
    for (auto _ : state) {
        crowd.Frame(frame++);
        for (auto* a : crowd.animators) fading += a->IsInTransition() ? 1 : 0;
    }
    state.counters["monsters"] = kMonsters;
    state.counters["fadingPerFrame"] =
        benchmark::Counter(fading, benchmark::Counter::kAvgIterations);
}

void BM_SkinnedMonstersAnimatingAndCrossFading(benchmark::State& state) {
    RunCrowd(state, true);
}
void BM_StaticMonsterMeshes(benchmark::State& state) {
    RunCrowd(state, false);
}

BENCHMARK(BM_SkinnedMonstersAnimatingAndCrossFading)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StaticMonsterMeshes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
