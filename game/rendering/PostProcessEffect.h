#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/IProximityNoise.h"

namespace hm {
class Camera;
class Image;
class Material;
class RenderTexture;
class Texture;
}  // namespace hm

namespace game {

// The grading of the player's camera: the scene is drawn into a (2× multisampled) texture,
// then one full-screen pass applies tint and exposure, contrast, brightness, saturation,
// sharpening, a half-resolution bloom and an animated grain. The grain is also the danger
// signal: mobs report their distance and it grows as the nearest comes close, falling back
// to its resting strength 5 s after the last report. With post-processing off a cheap
// full-screen image carries the signal instead. One per scene, reached through Instance.
class PostProcessEffect : public hm::Component {
public:
    static constexpr float NOISE_MIN_STRENGTH = 0.0225f;
    static constexpr float GAMMA_CORRECT = -0.45f;
    static constexpr const char* SHADER_NAME = "Hidden/ZRPostProcessBloom";
    static constexpr int kCompositePass = 0;
    static constexpr int kBloomSourcePass = 1;

    // Set by the level designer.
    bool m_IsOn = true;
    float m_NoiseStrength = NOISE_MIN_STRENGTH;
    float m_NoiseSize = 10;
    hm::Color Color{1, 1, 1, 1};
    float Contrast = 0;
    float Brightness = 0;
    float Saturation = 0;
    float Exposure = 0;  // stops
    float m_Gamma = 0;
    float Sharpness = 0;
    bool m_Bloom = true;
    hm::Color BloomColor{1, 1, 1, 1};
    float BloomAmount = 1;
    float BloomDiffuse = 1;
    float BloomThreshold = 0;
    float BloomSoftness = 0;  // the knee's width, as a share of the threshold
    bool m_AntiAliasing = true;
    std::vector<std::shared_ptr<hm::Texture>> m_NoiseTextures;
    hm::Ref<hm::Image> m_PseudoNoise;

    // Run-time state.
    std::shared_ptr<hm::Material> m_Material;
    int noiseCounter = 0;
    float lastChangeTexture = 0;
    std::shared_ptr<hm::RenderTexture> BlurRenderTexture;
    std::shared_ptr<hm::RenderTexture> MainRenderTexture;
    hm::Ref<hm::Camera> m_Camera;

    static hm::Ref<PostProcessEffect> Instance;
    static bool m_Noise;
    static float mobDistance;
    static float lastChangeDistance;

    // The switches of the settings, acting on Instance (getters answer the defaults while
    // there is none; setters then do nothing, except Noise, which is static).
    static bool IsOn();
    static void SetIsOn(bool on);
    static bool Noise();
    static void SetNoise(bool on);
    static bool Bloom();
    static void SetBloom(bool on);
    static bool AntiAliasing();
    static void SetAntiAliasing(bool on);
    static float Gamma();
    static void SetGamma(float gamma);

    // A mob at squared horizontal distance d (m²) at scaled time t. Within 0.05 s of the
    // last accepted report only a closer mob is taken.
    static void SetNoiseDistance(float t, float d);
    // Drops the grain to its resting strength; for event lists.
    void EventNoiseOff();
    // Draws `source` over `destination` (null: the screen) through a pass of `material`.
    void Blit(const hm::Texture* source, hm::RenderTexture* destination,
              const hm::Material* material, int pass);

    void Awake() override;
    void Update() override;
    void OnPreRender() override;
    void OnPostRender() override;
    void OnDestroy() override;

    static void Reflect(hm::TypeBuilder<PostProcessEffect>& type);

private:
    // Whether this frame's textures were taken (never on the null renderer).
    bool Drawing() const { return MainRenderTexture != nullptr; }
    void SetOverlayAlpha(float alpha);
};

}  // namespace game
