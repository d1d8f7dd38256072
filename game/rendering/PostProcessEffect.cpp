/*
 * Redirects the camera into a pooled texture before it renders, then composites that texture to
 * the screen through the grading material. OnPreRender loads the material's values and takes the
 * frame's textures; OnPostRender draws with them and gives them back. Mob reports arrive through
 * IProximityNoise::Current at a static method, which sets the grain strength that the next
 * OnPreRender passes on. Awake has to come first: it claims Instance and builds the material, and
 * without a material the frame methods leave the camera alone.
 */
#include "game/rendering/PostProcessEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"

namespace game {

HM_REGISTER_TYPE(PostProcessEffect)

namespace {

constexpr float kReportWindow = 0.05f;    // s: reports closer together are coalesced
constexpr float kGrainFrameTime = 0.04f;  // s: at most 25 grain frames a second
constexpr float kRestAfter = 5;           // s without a report before the grain rests
constexpr float kFarDistance = 10000;     // m²: no mob
constexpr const char* kLowGraphics = "LOW_GRAPHICS";

// Mobs report through the game core's interface; the effect's report is static.
class EffectNoiseReport final : public IProximityNoise {
public:
    void SetNoiseDistance(float t, float d) override { PostProcessEffect::SetNoiseDistance(t, d); }
};
// Lives as long as the program, so the interface pointer can hold its address across scenes; the
// address also tells OnDestroy whether the current listener is this one.
EffectNoiseReport g_report;

// Alpha is scaled along with the colour channels.
hm::Color Scaled(hm::Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

// Gives JSON null while no texture is held, which is the usual answer between frames.
hm::Json TextureState(const std::shared_ptr<hm::RenderTexture>& t) {
    if (!t) return nullptr;
    return hm::Json{{"width", t->Width()}, {"height", t->Height()}, {"samples", t->MsaaSamples()}};
}

}  // namespace

hm::Ref<PostProcessEffect> PostProcessEffect::Instance;
bool PostProcessEffect::m_Noise = true;
float PostProcessEffect::mobDistance = 0;
float PostProcessEffect::lastChangeDistance = -1;

void PostProcessEffect::Reflect(hm::TypeBuilder<PostProcessEffect>& type) {
    using P = PostProcessEffect;
    type.Describe(
        "Grades the camera's picture in one full-screen pass (tint, exposure, contrast, "
        "brightness, saturation, sharpening, bloom at half size, animated grain); the grain "
        "grows as mobs come near. One per scene, on the player's camera.");
    type.Field("m_IsOn", &P::m_IsOn, "Post-processing on");
    type.Field("m_NoiseStrength", &P::m_NoiseStrength, "Grain strength now");
    type.Field("m_NoiseSize", &P::m_NoiseSize, "Grain texture scale (10: one texel a pixel)");
    type.Field("Color", &P::Color, "Tint");
    type.Field("Contrast", &P::Contrast, "Contrast offset (0 neutral)");
    type.Field("Brightness", &P::Brightness, "Brightness offset");
    type.Field("Saturation", &P::Saturation, "Saturation offset (0 neutral, -1 grey)");
    type.Field("Exposure", &P::Exposure, "Exposure, stops: the tint is scaled by 2 to it");
    type.Field("m_Gamma", &P::m_Gamma, "Gamma of the settings (lowers the tint factor)");
    type.Field("Sharpness", &P::Sharpness, "Sharpening amount");
    type.Field("m_Bloom", &P::m_Bloom, "Bloom on");
    type.Field("BloomColor", &P::BloomColor, "Bloom tint");
    type.Field("BloomAmount", &P::BloomAmount, "Bloom intensity (scales BloomColor)");
    type.Field("BloomDiffuse", &P::BloomDiffuse, "Bloom spread");
    type.Field("BloomThreshold", &P::BloomThreshold, "Brightness above which pixels bloom");
    type.Field("BloomSoftness", &P::BloomSoftness, "Soft knee width, share of the threshold");
    type.Field("m_AntiAliasing", &P::m_AntiAliasing, "Draw the scene 2x multisampled");
    type.Field("m_NoiseTextures", &P::m_NoiseTextures, "Grain frames, cycled (three or more)");
    type.Field("m_PseudoNoise", &P::m_PseudoNoise,
               "Full-screen image that carries the danger signal when the grain is not drawn");
    type.State("m_Material", &P::m_Material, "The grading material (none: inert)");
    type.State("noiseCounter", &P::noiseCounter, "Index of the next grain frame");
    type.State("lastChangeTexture", &P::lastChangeTexture, "Time of the last grain frame");
    type.Property(
        "BlurRenderTexture", [](const P& p) { return TextureState(p.BlurRenderTexture); },
        "This frame's half-size bloom texture");
    type.Property(
        "MainRenderTexture", [](const P& p) { return TextureState(p.MainRenderTexture); },
        "This frame's scene texture");
    type.State("m_Camera", &P::m_Camera, "The camera on the same object");
    // The address of a static is a plain pointer, not a pointer to member, so the statics are
    // exposed through lambdas that ignore the instance.
    type.Property(
        "m_Noise", [](const P&) { return m_Noise; }, "Grain on (static)");
    type.Property(
        "mobDistance", [](const P&) { return mobDistance; },
        "Squared distance of the last accepted mob report (static)");
    type.Property(
        "lastChangeDistance", [](const P&) { return lastChangeDistance; },
        "Time of the last accepted report or reset (static)");
    type.Operation("EventNoiseOff", &P::EventNoiseOff, "Drops the grain to its resting strength");
}

// --- the switches ---------------------------------------------------------------------

bool PostProcessEffect::IsOn() {
    const PostProcessEffect* e = Instance.Get();
    return e ? e->m_IsOn : true;
}

void PostProcessEffect::SetIsOn(bool on) {
    PostProcessEffect* e = Instance.Get();
    if (!e) return;
    // With an overlay set, its object is activated when processing goes off and deactivated when
    // it comes on, and the shader keyword changes with it.
    if (hm::Image* overlay = e->m_PseudoNoise.Get()) {
        overlay->Owner().SetActive(!on);
        if (on) {
            hm::Shader::DisableKeyword(kLowGraphics);
        } else {
            // The overlay starts fully transparent, so an alpha left from an earlier report does
            // not flash up; the next accepted report sets it.
            e->SetOverlayAlpha(0);
            hm::Shader::EnableKeyword(kLowGraphics);
        }
    }
    e->m_IsOn = on;
}

bool PostProcessEffect::Noise() {
    return m_Noise;
}

// Only the overlay part needs an Instance. The static flag is stored regardless and Awake does not
// reset it, so a choice made before the effect wakes, or in an earlier scene, still holds.
void PostProcessEffect::SetNoise(bool on) {
    if (PostProcessEffect* e = Instance.Get()) {
        if (hm::Image* overlay = e->m_PseudoNoise.Get()) {
            overlay->Owner().SetActive(!on);
            if (!on) e->SetOverlayAlpha(0);
        }
    }
    m_Noise = on;
}

bool PostProcessEffect::Bloom() {
    const PostProcessEffect* e = Instance.Get();
    return e ? e->m_Bloom : true;
}

void PostProcessEffect::SetBloom(bool on) {
    if (PostProcessEffect* e = Instance.Get()) e->m_Bloom = on;
}

bool PostProcessEffect::AntiAliasing() {
    const PostProcessEffect* e = Instance.Get();
    return e ? e->m_AntiAliasing : true;
}

void PostProcessEffect::SetAntiAliasing(bool on) {
    if (PostProcessEffect* e = Instance.Get()) e->m_AntiAliasing = on;
}

float PostProcessEffect::Gamma() {
    const PostProcessEffect* e = Instance.Get();
    return e ? e->m_Gamma : 0.0f;
}

void PostProcessEffect::SetGamma(float gamma) {
    if (PostProcessEffect* e = Instance.Get()) e->m_Gamma = gamma;
}

void PostProcessEffect::SetOverlayAlpha(float alpha) {
    if (hm::Image* overlay = m_PseudoNoise.Get()) overlay->color.a = alpha;
}

// --- the danger signal ----------------------------------------------------------------

void PostProcessEffect::SetNoiseDistance(float t, float d) {
    // After an accepted report at t = 1.00 with d = 9, one at 1.02 with d = 20 is refused, while d
    // = 4 at 1.02 replaces it. From 1.05 on the window no longer matters and a farther mob is
    // taken too.
    if (t - lastChangeDistance >= kReportWindow || d < mobDistance) mobDistance = d;
    // The exact float comparison works because mobDistance either was just assigned d or was left
    // alone. A repeat of the same distance passes as well and renews the time.
    if (mobDistance != d) return;  // a farther mob inside the window: not taken
    if (PostProcessEffect* e = Instance.Get()) {
        if (e->m_IsOn && m_Noise) {
            // d is squared: at 9 m² (3 m) the strength is 4 × 0.0225 = 0.09. It peaks at 0.225
            // from 3 m² inwards and is at the resting 0.0225 from 12 m² outwards.
            e->m_NoiseStrength = std::clamp(13 - mobDistance, 1.0f, 10.0f) * NOISE_MIN_STRENGTH;
        } else if (e->m_PseudoNoise) {
            // The overlay follows the same distance as alpha: 9 m² gives 4 × 0.08 = 0.32, 5.5 m²
            // or less gives the cap of 0.6, and 13 m² or more leaves it invisible.
            e->SetOverlayAlpha(std::clamp((13 - mobDistance) * 0.08f, 0.0f, 0.6f));
        }
    }
    lastChangeDistance = t;
}

void PostProcessEffect::EventNoiseOff() {
    // Dated one window ahead because a far report within 0.05 s of the last accepted one would be
    // refused. The far distance clamps the grain to 1 × 0.0225, or the overlay to alpha 0. A mob
    // nearer than that is then taken at once, even inside the window.
    SetNoiseDistance(GetTime().TimeSinceStart() + kReportWindow, kFarDistance);
}

// --- life and frames --------------------------------------------------------------------

void PostProcessEffect::Awake() {
    if (Instance) return;  // a second effect stays inert: it has no material
    Instance = this;
    // A new scene's clock starts again at 0: forget the last one's reports.
    mobDistance = 0;
    // A report at time 0 is then a full second after this and passes the window test. It has to,
    // as no squared distance is less than the 0 just stored in mobDistance.
    lastChangeDistance = -1;
    // A listener already in place (a test's recorder) keeps the reports.
    if (!IProximityNoise::Current) IProximityNoise::Current = &g_report;
    m_Camera = GetComponent<hm::Camera>();
    auto* render = GetWorld().TryService<hm::RenderSystem>();
    // Without a render system there is no material, but Instance is already set, so the switches
    // and mob reports keep working.
    if (!render) return;
    // The scene texture brings its own multisampling; the screen's own would be wasted.
    render->Quality().antiAliasing = 0;
    // If the shader is not found the material stays null, OnPreRender returns early and the camera
    // keeps its own target.
    if (std::shared_ptr<hm::Shader> shader = render->Shaders().Find(SHADER_NAME))
        m_Material = std::make_shared<hm::Material>(std::move(shader));
    // Fewer than three frames never animate; the first still gives the grain its look.
    if (m_Material && !m_NoiseTextures.empty())
        m_Material->SetTexture("_NoiseTex", m_NoiseTextures.front());
}

void PostProcessEffect::OnDestroy() {
    // A second, inert effect must not clear the Instance or the listener that belong to the first.
    if (Instance.Get() != this) return;
    if (IProximityNoise::Current == &g_report) IProximityNoise::Current = nullptr;
    // Textures are still held here only if the object dies after OnPreRender took them and before
    // OnPostRender returned them; the pool has to get them back.
    if (MainRenderTexture || BlurRenderTexture) {
        if (auto* render = GetWorld().TryService<hm::RenderSystem>()) {
            if (MainRenderTexture) render->Temporaries().Release(MainRenderTexture);
            if (BlurRenderTexture) render->Temporaries().Release(BlurRenderTexture);
        }
        MainRenderTexture = BlurRenderTexture = nullptr;
    }
    Instance = {};
}

void PostProcessEffect::Update() {
    if (Instance.Get() != this) return;
    const float now = GetTime().TimeSinceStart();
    // The comparison is strict and the clock is read once per update, so a slow frame advances the
    // grain by one texture and skips none.
    if (m_Material && m_NoiseTextures.size() >= 3 && now - lastChangeTexture > kGrainFrameTime) {
        // The modulo keeps the index in range even if the texture list has become shorter since
        // the last step. With three textures the order is 0, 1, 2, 0.
        const auto i = static_cast<size_t>(noiseCounter) % m_NoiseTextures.size();
        m_Material->SetTexture("_NoiseTex", m_NoiseTextures[i]);
        lastChangeTexture = now;
        noiseCounter = static_cast<int>((i + 1) % m_NoiseTextures.size());
    }
    // Storing the time restarts the five seconds, so the reset does not run on each later update.
    // It also counts as the last accepted report: for the next 0.05 s only a mob closer than
    // mobDistance is taken.
    if (now - lastChangeDistance > kRestAfter) {
        m_NoiseStrength = NOISE_MIN_STRENGTH;
        lastChangeDistance = now;
    }
}

void PostProcessEffect::OnPreRender() {
    if (!m_IsOn || !m_Material) return;
    hm::Material& m = *m_Material;
    // GAMMA_CORRECT is negative, so subtracting it raises the factor: exposure 0 and gamma 0 give
    // 1 + 0.45 = 1.45, exposure 1 gives 2.45, and gamma 0.45 at exposure 0 brings it to 1.
    m.SetColor("_Color", Scaled(Color, std::exp2(Exposure) - (m_Gamma + GAMMA_CORRECT)));
    m.SetFloat("_Contrast", Contrast + 1);
    // Contrast also lowers the brightness offset: contrast 0.2 and brightness 0.1 send 1.2 above
    // and 0.05 - 0.2 = -0.15 here.
    m.SetFloat("_Brightness", Brightness * 0.5f - Contrast);
    m.SetFloat("_Saturation", Saturation + 1);
    m.SetFloat("_Sharpness", Sharpness * 0.8f);
    // Switching the grain off sends 0 but keeps m_NoiseStrength.
    m.SetFloat("_NoiseStrength", m_Noise ? m_NoiseStrength : 0.0f);
    m.SetFloat("_NoiseSize", m_NoiseSize);
    m.SetColor("_BloomColor", Scaled(BloomColor, BloomAmount));
    m.SetFloat("_BloomDiffuse", BloomDiffuse);
    // Threshold 0.8 and softness 0.5 give a knee of 0.4 and the vector (0.8, 0.4, 0.8, about
    // 0.625). The small added term keeps the last division finite when the knee is 0.
    const float knee = BloomThreshold * BloomSoftness;
    m.SetVector("_BloomData",
                {BloomThreshold, BloomThreshold - knee, 2 * knee, 1 / (4 * knee + 0.00001f)});
    // Only on a change: setting a keyword costs an allocation, and frames allocate nothing.
    if (m.IsKeywordEnabled("BLOOM") != m_Bloom)
        m_Bloom ? m.EnableKeyword("BLOOM") : m.DisableKeyword("BLOOM");

    // Headless there is nothing to draw into: the values above are all that is kept.
    auto* render = GetWorld().TryService<hm::RenderSystem>();
    hm::Camera* camera = m_Camera.Get();
    if (!render || render->IsNull() || !camera) return;
    const hm::Vec2 screen = render->ScreenSize();
    // Sizes are truncated to whole pixels and held at 1 or more, so a screen reported as 0 wide or
    // high still asks for a texture with an area.
    const int w = std::max(1, static_cast<int>(screen.x));
    const int h = std::max(1, static_cast<int>(screen.y));
    hm::RenderTexturePool& pool = render->Temporaries();
    // With bloom off the pointer stays null. OnPostRender tests the pointer, not m_Bloom, so
    // flipping the switch between the two calls cannot make it use a texture that was not taken.
    if (m_Bloom) BlurRenderTexture = pool.Get(std::max(1, w / 2), std::max(1, h / 2), 0, 1);
    MainRenderTexture = pool.Get(w, h, 24, m_AntiAliasing ? 2 : 1);
    // From here the scene goes into the texture; OnPostRender has to undo this.
    camera->targetTexture = MainRenderTexture;
}

void PostProcessEffect::OnPostRender() {
    // The scene texture marks a frame that OnPreRender prepared; with the effect off, inert or
    // headless there is nothing to composite or return.
    if (!Drawing()) return;
    if (BlurRenderTexture) {
        // The bloom source must be drawn and bound before the composite pass runs, as both read
        // the same scene texture and the composite uses this result.
        Blit(MainRenderTexture.get(), BlurRenderTexture.get(), m_Material.get(), kBloomSourcePass);
        m_Material->SetTexture("_BloomTex", BlurRenderTexture);
    }
    // Cleared every prepared frame, so if the effect is switched off before the next one the
    // camera does not go on drawing into a texture already returned to the pool.
    if (hm::Camera* camera = m_Camera.Get()) camera->targetTexture = nullptr;
    Blit(MainRenderTexture.get(), nullptr, m_Material.get(), kCompositePass);
    hm::RenderTexturePool& pool = GetWorld().Service<hm::RenderSystem>().Temporaries();
    if (BlurRenderTexture) {
        // The material lets go of the texture before the pool takes it back, so it does not stay
        // bound while the pool may hand it to another user.
        m_Material->SetTexture("_BloomTex", nullptr);
        pool.Release(BlurRenderTexture);
        BlurRenderTexture = nullptr;
    }
    pool.Release(MainRenderTexture);
    // Makes Drawing() false until the next OnPreRender, and keeps OnDestroy from releasing the
    // texture a second time.
    MainRenderTexture = nullptr;
}

void PostProcessEffect::Blit(const hm::Texture* source, hm::RenderTexture* destination,
                             const hm::Material* material, int pass) {
    // Without a graphics service the draw is skipped, yet OnPostRender still returns its textures.
    if (auto* graphics = GetWorld().TryService<hm::Graphics>())
        graphics->Blit(source, destination, material, pass);
}

}  // namespace game
