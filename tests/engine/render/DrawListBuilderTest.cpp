/*
 * Works out a camera's draw list without a window and checks what it holds, in what order, and
 * which lights each draw gets. The fixture sets up a render system, a camera at the origin looking
 * along +z and two materials; tests add renderers and lights, which the render system registers,
 * and Build turns those registries into draw items and counts. The last test stands apart: it runs
 * a whole frame and watches the hooks instead.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

// What a camera would draw, worked out headless (the null renderer keeps the same lists).
class DrawList : public ::testing::Test {
protected:
    // The render system comes first because the shaders are found through it, and its data folder
    // is set before the first Find.
    void SetUp() override {
        render = world.AddSystem(std::make_unique<RenderSystem>(world, Vec2(1280, 720)));
        render->Shaders().SetDataFolder(HM_DATA_DIR);
        camera = world.CreateObject("Camera")->AddComponent<Camera>();
        opaque = std::make_shared<Material>(render->Shaders().Find("Unlit"));
        glass = std::make_shared<Material>(render->Shaders().Find("Unlit/Transparent"));
    }

    // Every renderer gets the same cube mesh, so draws differ only by place, material, layer and
    // age. The world owns the object; the pointer returned is dead once that object is destroyed.
    MeshRenderer* Add(Vec3 at, std::shared_ptr<Material> m, int layer = 0) {
        SceneObject* o = world.CreateObject("R");
        o->GetTransform().SetPosition(at);
        o->SetLayer(layer);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh.primitive = "cube";
        r->SetSharedMaterial(std::move(m));
        return r;
    }

    Light* AddLight(LightType type, Vec3 at, float range = 10) {
        SceneObject* o = world.CreateObject("L");
        o->GetTransform().SetPosition(at);
        auto* l = o->AddComponent<Light>();
        l->type = type;
        l->range = range;
        return l;
    }

    // Starts from an empty list and zeroed counts, so a test may call it again after a change
    // without adding to earlier results. The lights stay in lightData because the items refer to
    // them by index.
    std::vector<DrawItem> Build() {
        std::vector<LightData> lights;
        DrawListBuilder::CollectLights(render->Lights(), lights);
        lightData = lights;
        std::vector<DrawItem> items;
        stats = {};
        DrawListBuilder::Build(*camera, render->Renderers(), lightData, nullptr, items, stats);
        return items;
    }

    World world;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<Material> opaque, glass;
    std::vector<LightData> lightData;
    RenderStats stats;
};

TEST_F(DrawList, LeavesOutWhatTheCameraCannotOrMayNotSee) {
    Add({0, 0, 5}, opaque);      // seen
    Add({0, 0, -5}, opaque);     // behind
    Add({40, 0, 5}, opaque);     // far outside the view's side
    Add({0, 0, 5}, opaque, 3);   // a layer the mask leaves out
    Add({0, 0, 30}, opaque, 9);  // beyond its layer's distance
    Add({0, 0, 2000}, opaque);   // beyond farClip
    MeshRenderer* off = Add({0, 0, 6}, opaque);
    off->SetEnabled(false);
    // All bits except bit 3 stay set, which hides layer 3 alone.
    camera->cullingMask = ~(1 << 3);
    camera->layerCullDistances[9] = 20;
    EXPECT_EQ(Build().size(), 1u);
    // Seven renderers were added: one is seen and five are culled. The disabled one is counted in
    // neither number.
    EXPECT_EQ(stats.culled, 5);
    off->SetEnabled(true);
    // Zero means no limit for the layer, so the cube at 30 m comes back and, with the re-enabled
    // one, makes three.
    camera->layerCullDistances[9] = 0;
    EXPECT_EQ(Build().size(), 3u);
}

TEST_F(DrawList, OpaqueByMaterialThenTransparentFromFarToNear) {
    auto other = std::make_shared<Material>(render->Shaders().Find("Unlit"));
    Add({0, 0, 5}, glass);
    Add({0, 0, 9}, glass);
    Add({1, 0, 5}, other);
    Add({-1, 0, 5}, opaque);
    Add({2, 0, 5}, other);
    Add({0, 0, 7}, glass);
    const auto items = Build();
    ASSERT_EQ(items.size(), 6u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(items[i].material, glass.get());
    // The two draws of `other` are neighbours.
    int changes = 0;
    // Two materials over three draws need at least one change. In the order they were added
    // (other, opaque, other) there would be two.
    for (size_t i = 1; i < 3; ++i) changes += items[i].material != items[i - 1].material;
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(items[3].distance, 9);
    EXPECT_FLOAT_EQ(items[4].distance, 7);
    EXPECT_FLOAT_EQ(items[5].distance, 5);
}

TEST_F(DrawList, EachDrawGetsDirectionalLightsFirstThenTheNearestThatReachIt) {
    Add({0, 0, 5}, opaque);
    AddLight(LightType::Point, {0, 0, 12}, 10);  // 7 m: 3rd nearest
    AddLight(LightType::Point, {0, 0, 9}, 10);   // 4 m: 2nd
    AddLight(LightType::Point, {0, 0, 40}, 10);  // out of reach
    // It stands some 50 m from the cube with a range of 10 and still takes the first slot:
    // distance does not rule out a directional light.
    AddLight(LightType::Directional, {0, 50, 0});
    AddLight(LightType::Point, {0, 2, 5}, 10);   // 2 m: nearest
    AddLight(LightType::Spot, {0, 0, 13}, 10);   // 8 m: 4th
    AddLight(LightType::Point, {0, 0, 14}, 10);  // 9 m: no room left
    const auto items = Build();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].lightCount, 4);
    // A draw has four slots. The directional light fills one, which leaves three for the nearest
    // others at 2, 4 and 7 m, so the spot at 8 m gets none. The light out of reach is still
    // collected and keeps index 2.
    const int order[4] = {3, 4, 1, 0};  // indexes among the lights that were collected
    for (int i = 0; i < 4; ++i) EXPECT_EQ(items[0].lights[i], order[i]) << "slot " << i;
    EXPECT_EQ(lightData[3].type, static_cast<int>(LightType::Directional));
}

TEST_F(DrawList, RemovalsKeepTheRegistryWholeAndTiesDrawInCreationOrder) {
    // Equal draws (one material, one mesh, one distance) in creation order, whatever
    // order the registry holds them in after removals from its middle.
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 6; ++i) all.push_back(Add({0, 0, 5}, opaque));
    all[1]->SetEnabled(false);
    world.Destroy(&all[3]->Owner());
    world.Frame(1.0f / 60);  // the destruction happens at the end of the frame
    const auto& registry = render->Renderers();
    ASSERT_EQ(registry.size(), 4u);
    // Each renderer must know its own place in the registry, also after others have left it; -1
    // marks one that is not registered.
    for (size_t i = 0; i < registry.size(); ++i)
        EXPECT_EQ(registry[i]->registryIndex, static_cast<int>(i));
    EXPECT_EQ(all[1]->registryIndex, -1);
    all[1]->SetEnabled(true);
    // all[3] is left out because its object is gone and the pointer must not be used. all[1] draws
    // second again although it registered anew last, since its sequence number dates from its
    // creation.
    const std::vector<MeshRenderer*> expected{all[0], all[1], all[2], all[4], all[5]};
    const auto items = Build();
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].order, expected[i]->Sequence()) << "draw " << i;
}

TEST(DrawListHeadless, TheNullRendererBuildsNoDrawListButCallsTheCameraHooks) {
    struct Hooked : Component {
        int pre = 0, post = 0;
        void OnPreRender() override { ++pre; }
        void OnPostRender() override { ++post; }
    };
    World world;
    RenderSystem* render = world.AddSystem(std::make_unique<RenderSystem>(world, Vec2(64, 64)));
    SceneObject* cam = world.CreateObject("Camera");
    cam->AddComponent<Camera>();
    // Sits on the camera's own object, and its counters start at zero, so 1 means exactly one call
    // in the single frame.
    Hooked* hooked = cam->AddComponent<Hooked>();
    auto* box = world.CreateObject("Box")->AddComponent<MeshRenderer>();
    box->mesh.primitive = "cube";
    box->GetTransform().SetPosition({0, 0, 40});
    world.Frame(1.0f / 60);
    EXPECT_EQ(render->Stats().cameras, 1);
    EXPECT_EQ(hooked->pre, 1);
    EXPECT_EQ(hooked->post, 1);
    EXPECT_EQ(render->Stats().culled, 0) << "nothing was culled: no list was built";
}

}  // namespace
}  // namespace hm
