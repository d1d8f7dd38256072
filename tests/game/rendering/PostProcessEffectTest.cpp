// The post-process effect's rules, headless: the danger signal from mob reports, its rest
// after 5 s, the switches and the overlay, the grain frames, the grading material's values
// and the settings that reach it. (Its pictures: PostProcessPicturesTest.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/Shader.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/core/IProximityNoise.h"
#include "game/rendering/PostProcessEffect.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

using hm::test::TestApp;
using P = PostProcessEffect;

// Grain strength with no mob near. The expectations below are given as this value or as multiples
// of it where they can be.
constexpr float kRest = P::NOISE_MIN_STRENGTH;

// A camera with the effect and `frames` grain frames, and a HUD image as its overlay.
std::string EffectScene(int frames = 4, const std::string& extra = {}) {
    std::string textures;
    // The comma goes in front of each entry but the first, so the list is valid JSON for any
    // count, including 0.
    for (int i = 0; i < frames; ++i) {
        textures += std::string(i ? ", " : "") + R"({"asset": "textures/grain/grain_)" +
                    std::to_string(i) + R"("})";
    }
    // The overlay starts inactive and with alpha 0, so a test that finds it shown or tinted knows
    // the effect did it. `extra` is pasted right after the camera object inside the array and must
    // therefore start with a comma.
    return R"({"objects": [
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Noise", "active": false, "components": [{"type": "RectTransform"},
                {"type": "Image", "color": [1, 1, 1, 0]}]}]},
        {"name": "Camera", "components": [{"type": "Camera"},
            {"type": "PostProcessEffect", "m_PseudoNoise": {"object": "Hud/Noise"},
             "m_NoiseTextures": [)" +
           textures + "]}]}" + extra + "]}";
}

class PostProcessEffectTest : public ::testing::Test {
protected:
    void SetUp() override { ResetStatics(); }
    void TearDown() override { ResetStatics(); }
    // These values are static or global and outlive the app, so they are reset on both sides of a
    // test; otherwise one that switches the grain off would change the next test, in this file or
    // another in the same program.
    static void ResetStatics() {
        P::m_Noise = true;
        hm::Shader::DisableKeyword("LOW_GRAPHICS");
        GameManager::GameSettings = SGameSettings{};
    }

    void Start(const std::string& scene = EffectScene()) {
        // If the old app were still alive while the new one was built, its effect would hold
        // Instance and the new effect would stay inert, as ASecondEffectStaysInert shows for two
        // in one scene.
        app.reset();  // the last scene goes first, with its Instance
        app = std::make_unique<TestApp>(hm::Json::parse(scene));
        ASSERT_TRUE(app->Ok()) << app->ErrorText();
        // One frame runs before the lookups, so tests begin with an effect that has been through
        // an update and with a clock that has moved.
        app->Frame();
        effect = app->Get<P>("Camera");
        overlay = app->Get<hm::Image>("Hud/Noise");
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(P::Instance.Get(), effect);
    }
    float Now() { return app->GetWorld().GetTime().TimeSinceStart(); }
    bool OverlayShown() { return overlay->Owner().ActiveSelf(); }

    std::unique_ptr<TestApp> app;
    P* effect = nullptr;
    hm::Image* overlay = nullptr;
};

TEST_F(PostProcessEffectTest, TheGrainFollowsTheNearestMobOfEachReportWindow) {
    struct Report {
        float dt, d;  // seconds after the previous report; squared distance, m²
    };
    struct Case {
        const char* what;
        std::vector<Report> reports;
        float strength;
    };
    // Between 3 and 12 m² the rows fit a straight line, kRest * (13 - d) with kRest at 0.0225: 12
    // gives one kRest, 8 gives five, 5 gives 0.18 and 3 gives 0.225. Nearer than 3 the strength
    // stays at 0.225, farther than 12 at kRest. Within one window the nearest report wins in
    // either order; 0.06 s later a far report replaces it.
    const Case cases[] = {
        {"far mob", {{0, 20}}, kRest},
        {"at 12 m²", {{0, 12}}, kRest},
        {"at 8 m²", {{0, 8}}, 5 * kRest},
        {"at 3 m²", {{0, 3}}, 0.225f},
        {"touching", {{0, 0.5f}}, 0.225f},
        {"far first, near second, one window", {{0, 20}, {0.01f, 5}}, 0.18f},
        {"near first, far second, one window", {{0, 5}, {0.01f, 20}}, 0.18f},
        {"far after the window", {{0, 5}, {0.06f, 20}}, kRest},
        {"a mob is killed (far, one second on)", {{0, 3}, {1, 10000}}, kRest},
    };
    for (const Case& c : cases) {
        Start();
        // The time is carried by hand and no frame runs between reports, so the window is judged
        // by the times passed in, not by the world's clock.
        float t = Now();
        for (const Report& r : c.reports) {
            t += r.dt;
            IProximityNoise::Report(t, r.d);  // the way mobs call it
        }
        // The strength changes within the report itself, while the material receives it in the
        // next frame. That is why the two checks have a frame between them.
        EXPECT_NEAR(effect->m_NoiseStrength, c.strength, 1e-6f) << c.what;
        app->Frame();
        EXPECT_NEAR(effect->m_Material->GetFloat("_NoiseStrength"), c.strength, 1e-6f) << c.what;
    }
}

TEST_F(PostProcessEffectTest, TheGrainRestsFiveSecondsAfterTheLastReportOrAtOnceWhenSwitchedOff) {
    Start();
    P::SetNoiseDistance(Now(), 3);
    // 4.8 s lies inside the 5 s limit, and the 0.4 s run below brings the total to 5.2 s, just
    // past it. The check on either side pins the limit down to that gap.
    app->RunFor(4.8);
    EXPECT_NEAR(effect->m_NoiseStrength, 0.225f, 1e-6f) << "still within 5 s";
    app->RunFor(0.4);
    EXPECT_NEAR(effect->m_NoiseStrength, kRest, 1e-6f);

    // A fresh report raises the strength again, so that EventNoiseOff has something to undo.
    P::SetNoiseDistance(Now(), 3);
    effect->EventNoiseOff();  // from an event list
    EXPECT_NEAR(effect->m_NoiseStrength, kRest, 1e-6f);
    // The stored distance goes back to the far value as well, the same 10000 that stands for a
    // killed mob above.
    EXPECT_FLOAT_EQ(P::mobDistance, 10000);
}

TEST_F(PostProcessEffectTest, WithoutTheGrainReportsMoveTheOverlayInstead) {
    struct Case {
        bool isOn, noise;
        float d, alpha;
    };
    // The alphas fit 0.08 * (13 - d), held between 0 and 0.6: 9 m² gives 4 * 0.08 = 0.32, and 5.5
    // m² gives 7.5 * 0.08 = 0.6, the cap. At 13 m² and beyond the overlay stays clear.
    const Case cases[] = {
        {false, true, 20, 0},      {false, true, 13, 0},   {false, true, 9, 0.32f},
        {false, true, 5.5f, 0.6f}, {false, true, 1, 0.6f}, {true, false, 9, 0.32f},
        {true, false, 2, 0.6f},
    };
    for (const Case& c : cases) {
        Start();
        // The switch that is off is set last, as the settings menu does.
        if (!c.noise) P::SetNoise(false);
        if (!c.isOn) P::SetIsOn(false);
        EXPECT_TRUE(OverlayShown()) << "on " << c.isOn << " noise " << c.noise;
        EXPECT_EQ(overlay->color.a, 0) << "a switch clears the overlay";
        P::SetNoiseDistance(Now(), c.d);
        EXPECT_NEAR(overlay->color.a, c.alpha, 1e-6f) << "at " << c.d;
        EXPECT_NEAR(effect->m_NoiseStrength, kRest, 1e-6f) << "the grain stays at rest";
        app->Frame();
        if (c.isOn) {
            // With the grading on but the grain off, the material gets 0 rather than the resting
            // strength. The default of -1 would show up here if the property had never been set.
            EXPECT_EQ(effect->m_Material->GetFloat("_NoiseStrength", -1), 0);
        }
    }
}

TEST_F(PostProcessEffectTest, TheSwitchesShowTheOverlayAndTellTheOtherShaders) {
    Start();
    EXPECT_FALSE(OverlayShown());
    P::SetIsOn(false);
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(hm::Shader::IsKeywordEnabled("LOW_GRAPHICS"));
    EXPECT_FALSE(P::IsOn());
    P::SetIsOn(true);
    EXPECT_FALSE(OverlayShown());
    EXPECT_FALSE(hm::Shader::IsKeywordEnabled("LOW_GRAPHICS"));
    // The settings menu may switch the grain alone: the overlay then shows over the grading.
    P::SetNoise(false);
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(P::IsOn());

    // The setters are static and reach the fields through Instance, so an effect must be alive for
    // the checks below.
    P::SetBloom(false);
    P::SetAntiAliasing(false);
    P::SetGamma(0.4f);
    EXPECT_FALSE(effect->m_Bloom);
    EXPECT_FALSE(effect->m_AntiAliasing);
    EXPECT_FLOAT_EQ(effect->m_Gamma, 0.4f);
}

// Samples the material's grain texture before each frame and notes the time of each change. At 60
// frames a second two frames last 0.033 s, under the 0.04 s limit, so a change comes with the
// third, every 0.05 s. In 40 frames that is about 13 changes, well over the 10 textures asked for.
TEST_F(PostProcessEffectTest, GrainFramesChangeInOrderAtMostEveryFortyMilliseconds) {
    Start();
    std::vector<const hm::Texture*> shown;
    std::vector<float> at;
    for (int i = 0; i < 40; ++i) {  // 2/3 s at 60 frames a second
        const hm::Texture* t = effect->m_Material->GetTexture("_NoiseTex").get();
        if (shown.empty() || shown.back() != t) {
            shown.push_back(t);
            at.push_back(Now());
        }
        app->Frame();
    }
    ASSERT_GE(shown.size(), 10u);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_GT(at[i] - at[i - 1], 0.04f - 1e-4f);
    // In the order of the list, round and round.
    const auto& frames = effect->m_NoiseTextures;
    // Finds where in the list the second texture seen stands. The first one seen is left out of
    // the order check, which counts on from here: with four frames and a start at 2, shown[3] must
    // be frames[(2 + 2) % 4], the first in the list.
    size_t first = 0;
    while (first < frames.size() && frames[first].get() != shown[1]) ++first;
    ASSERT_LT(first, frames.size());
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], frames[(first + i - 1) % frames.size()].get()) << i;
}

// Two textures are too few to animate: half a second is far more than 0.04 s, yet the texture and
// the counter must stay as they were.
TEST_F(PostProcessEffectTest, TwoGrainFramesNeverAnimate) {
    Start(EffectScene(2));
    ASSERT_EQ(effect->m_NoiseTextures.size(), 2u);
    const auto first = effect->m_Material->GetTexture("_NoiseTex");
    app->RunFor(0.5);
    EXPECT_EQ(effect->m_Material->GetTexture("_NoiseTex"), first);
    EXPECT_EQ(effect->noiseCounter, 0);
}

TEST_F(PostProcessEffectTest, TheGradingMaterialGetsTheDesignersValues) {
    Start();
    effect->Color = {0.5f, 1, 0.25f, 1};
    effect->Exposure = 1;
    effect->m_Gamma = 0.2f;  // factor 2 - (0.2 - 0.45) = 2.25
    effect->Contrast = 0.3f;
    effect->Brightness = 0.4f;
    effect->Saturation = -0.5f;
    effect->Sharpness = 0.5f;
    effect->m_NoiseSize = 7;
    effect->BloomColor = {1, 0.5f, 0, 1};
    effect->BloomAmount = 2;
    effect->BloomDiffuse = 3;
    effect->BloomThreshold = 0.8f;
    effect->BloomSoftness = 0.5f;  // knee 0.4
    app->Frame();
    // A reference to the effect's own material, so the checks after the later frame see its new
    // state.
    const hm::Material& m = *effect->m_Material;
    EXPECT_EQ(m.GetShader()->Name(), "Hidden/ZRPostProcessBloom");
    const hm::Color tint = m.GetColor("_Color");
    // The factor 2.25 multiplies each channel of Color: 0.5 gives 1.125, 1 gives 2.25 and 0.25
    // gives 0.5625. Values above 1 are kept, not clamped.
    EXPECT_NEAR(tint.r, 1.125f, 1e-5f);
    EXPECT_NEAR(tint.g, 2.25f, 1e-5f);
    EXPECT_NEAR(tint.b, 0.5625f, 1e-5f);
    EXPECT_NEAR(m.GetFloat("_Contrast"), 1.3f, 1e-6f);
    EXPECT_NEAR(m.GetFloat("_Brightness"), -0.1f, 1e-6f);
    EXPECT_NEAR(m.GetFloat("_Saturation"), 0.5f, 1e-6f);
    EXPECT_NEAR(m.GetFloat("_Sharpness"), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(m.GetFloat("_NoiseSize"), 7);
    EXPECT_FLOAT_EQ(m.GetFloat("_BloomDiffuse"), 3);
    const hm::Color bloom = m.GetColor("_BloomColor");
    // BloomColor times BloomAmount: 1 * 2 in red and 0.5 * 2 in green.
    EXPECT_FLOAT_EQ(bloom.r, 2);
    EXPECT_FLOAT_EQ(bloom.g, 1);
    const hm::Vec4 knee = m.GetVector("_BloomData");
    // The four numbers describe a soft threshold: the threshold 0.8, the threshold less the knee
    // 0.8 - 0.4, twice the knee, and 1 / (4 * 0.4 + 0.00001). The small addend moves the last one
    // by about 0.000004, far less than its tolerance.
    EXPECT_NEAR(knee.x, 0.8f, 1e-6f);
    EXPECT_NEAR(knee.y, 0.4f, 1e-6f);
    EXPECT_NEAR(knee.z, 0.8f, 1e-6f);
    EXPECT_NEAR(knee.w, 1 / 1.60001f, 1e-4f);
    EXPECT_TRUE(m.IsKeywordEnabled("BLOOM"));
    P::SetBloom(false);
    app->Frame();
    EXPECT_FALSE(m.IsKeywordEnabled("BLOOM"));
    // Headless nothing is drawn: no texture is taken and the camera keeps the screen.
    EXPECT_EQ(effect->MainRenderTexture, nullptr);
    EXPECT_EQ(app->GetWorld().Service<hm::RenderSystem>().Temporaries().PooledCount(), 0);
}

TEST_F(PostProcessEffectTest, ASecondEffectStaysInert) {
    Start(EffectScene(4, R"(, {"name": "Other", "components": [{"type": "Camera"},
        {"type": "PostProcessEffect"}]})"));
    P* other = app->Get<P>("Other");
    // The camera's effect holds Instance, as Start has checked, so this one sets up no material
    // and gets no reports.
    EXPECT_EQ(other->m_Material, nullptr);
    EXPECT_NE(effect->m_Material, nullptr);
    P::SetNoiseDistance(Now(), 3);
    EXPECT_NEAR(effect->m_NoiseStrength, 0.225f, 1e-6f);
    EXPECT_NEAR(other->m_NoiseStrength, kRest, 1e-6f);
}

// The game's settings reach the effect in the order that leaves the overlay up exactly
// when post-processing is off, whatever the grain switch says.
TEST_F(PostProcessEffectTest, SettingsReachTheEffectWithTheOverlayUpExactlyWhenItIsOff) {
    struct Case {
        bool postprocess, noise;
    };
    // The pair {true, false} is the telling one. SetNoise(false) on its own raises the overlay
    // even over the grading, so the overlay can be down here just when the on switch is applied
    // after the grain switch.
    for (const Case c :
         {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        // Each pass changes the shared settings, so they are put back before the next scene loads.
        ResetStatics();
        Start(EffectScene(4, R"(, {"name": "GM", "components": [{"type": "GameManager"}]})"));
        GameManager::GameSettings.postprocess = c.postprocess;
        GameManager::GameSettings.noise = c.noise;
        GameManager::GameSettings.bloom = false;
        GameManager::GameSettings.antialiasing = false;
        GameManager::GameSettings.gamma = 0.3f;
        GameManager::ApplySettings();
        EXPECT_EQ(OverlayShown(), !c.postprocess) << c.postprocess << " " << c.noise;
        EXPECT_EQ(P::IsOn(), c.postprocess);
        EXPECT_EQ(P::Noise(), c.noise);
        EXPECT_FALSE(effect->m_Bloom);
        EXPECT_FALSE(effect->m_AntiAliasing);
        EXPECT_FLOAT_EQ(effect->m_Gamma, 0.3f);
    }
}

}  // namespace
}  // namespace game
