// Which lights get shadow views and what each view draws, worked out without a GPU.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/DrawListBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShadowPlanner.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

class ShadowPlan : public ::testing::Test {
protected:
    void SetUp() override {
        render = world.AddSystem(std::make_unique<RenderSystem>(world, Vec2(320, 240)));
        render->Shaders().SetDataFolder(HM_DATA_DIR);
        opaque = std::make_shared<Material>(render->Shaders().Find("Standard"));
        glass = std::make_shared<Material>(render->Shaders().Find("Unlit/Transparent"));
    }

    MeshRenderer* Box(Vec3 at, std::shared_ptr<Material> m) {
        SceneObject* o = world.CreateObject("Box");
        o->GetTransform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh.primitive = "cube";
        r->SetSharedMaterial(std::move(m));
        return r;
    }

    Light* AddLight(LightType type, Vec3 at, bool shadows = true, float range = 10) {
        SceneObject* o = world.CreateObject("Light");
        o->GetTransform().SetPosition(at);
        auto* l = o->AddComponent<Light>();
        l->type = type;
        l->range = range;
        l->shadows = shadows;
        return l;
    }

    void Plan(int maxLights, Vec3 eye = {0, 0, 0}) {
        DrawListBuilder::CollectLights(render->Lights(), lights);
        ShadowPlanner::Plan(eye, maxLights, 512, render->Renderers(), lights, views, casters);
    }

    World world;
    RenderSystem* render = nullptr;
    std::shared_ptr<Material> opaque, glass;
    std::vector<LightData> lights;
    std::vector<ShadowView> views;
    std::vector<ShadowCaster> casters;
};

TEST_F(ShadowPlan, TheNearestShadowLightsWithinTheBudgetGetViewsPointLightsSix) {
    AddLight(LightType::Point, {20, 0, 0});        // 0: far
    AddLight(LightType::Spot, {2, 0, 0});          // 1: nearest
    AddLight(LightType::Point, {5, 0, 0});         // 2: second
    AddLight(LightType::Point, {1, 0, 0}, false);  // 3: nearer, but no shadows
    AddLight(LightType::Directional, {0, 0, 0});   // 4: never
    const struct {
        int budget;
        int views;
        int layers[5];
    } cases[] = {
        {0, 0, {-1, -1, -1, -1, -1}}, {1, 1, {-1, 0, -1, -1, -1}}, {2, 7, {-1, 0, 1, -1, -1}},
        {3, 13, {7, 0, 1, -1, -1}},   {8, 13, {7, 0, 1, -1, -1}},
    };
    for (const auto& c : cases) {
        Plan(c.budget);
        EXPECT_EQ(static_cast<int>(views.size()), c.views) << "budget " << c.budget;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(lights[static_cast<size_t>(i)].shadowLayer, c.layers[i])
                << "budget " << c.budget << ", light " << i;
    }
}

TEST_F(ShadowPlan, CastersAreOpaqueCastingRenderersInsideEachViewAndInReach) {
    AddLight(LightType::Point, {0, 0, 0}, true, 6);
    Box({3, 0, 0}, opaque);                        // +x side
    Box({0, 0, -3}, opaque);                       // -z side
    Box({0, 3, 0}, glass);                         // transparent: no shadow
    Box({0, -3, 0}, opaque)->castShadows = false;  // switched off
    Box({0, 0, 9}, opaque);                        // beyond the light's reach
    // Its bulb: a mesh whose bounds hold the light.
    Box({0.2f, 0, 0}, opaque)->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    Plan(1);
    ASSERT_EQ(views.size(), 6u);
    const int expected[6] = {1, 0, 0, 0, 0, 1};  // +x, -x, +y, -y, +z, -z
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(views[static_cast<size_t>(f)].casterCount, static_cast<uint32_t>(expected[f]))
            << "side " << f;
    // The side's matrix puts the box in front of it, in its depth range.
    const Vec4 clip = views[0].viewProjection * Vec4(2.5f, 0, 0, 1);
    EXPECT_GT(clip.w, 0);
    EXPECT_LT(std::abs(clip.x / clip.w), 0.05f);
    EXPECT_GT(clip.z / clip.w, -1);
    EXPECT_LT(clip.z / clip.w, 1);
}

TEST_F(ShadowPlan, ALightWhoseReachTheCameraCannotSeeCastsNothing) {
    // The camera at the origin looks down +z with a 60° view out to 50 m.
    const Mat4 camera = glm::perspectiveLH_NO(60.0f * kDeg2Rad, 1.0f, 0.1f, 50.0f) *
                        glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    const struct {
        Vec3 at;
        float range;
        bool seen;
    } cases[] = {
        {{0, 0, 5}, 3, true},    // ahead
        {{0, 0, -5}, 3, false},  // behind, out of reach of anything seen
        {{0, 0, -2}, 4, true},   // behind, but lights what is ahead
        {{20, 0, 2}, 5, false},  // far to the side
        {{0, 0, 60}, 5, false},  // beyond the view's far end
    };
    Light* light = AddLight(LightType::Spot, {0, 0, 0});
    for (const auto& c : cases) {
        light->GetTransform().SetPosition(c.at);
        light->range = c.range;
        DrawListBuilder::CollectLights(render->Lights(), lights);
        ShadowPlanner::Plan({0, 0, 0}, 4, 512, render->Renderers(), lights, views, casters,
                            &camera);
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_EQ(lights[0].shadowLayer >= 0, c.seen) << c.at.x << " " << c.at.z;
        EXPECT_EQ(views.size(), c.seen ? 1u : 0u) << c.at.x << " " << c.at.z;
    }
}

}  // namespace
}  // namespace hm
