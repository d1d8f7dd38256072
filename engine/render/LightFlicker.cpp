/*
 * Scales a Light's intensity over time, by a looped list of factors or by seeded noise. Start
 * stores the light, its intensity at that moment and a mixed seed; Update multiplies the stored
 * intensity, not the current one, so factors do not pile up from frame to frame. FactorAt keeps no
 * state, so skipped frames do not alter the curve.
 */
#include "engine/render/LightFlicker.h"

#include <cmath>

#include "engine/core/SeedSource.h"
#include "engine/core/Time.h"
#include "engine/data/TypeBuilder.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"

namespace hm {
namespace {

// A SplitMix64 step: neighbouring inputs give unrelated outputs, so Lattice can hash plain step
// numbers.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// 0..1, one value per whole step of the lattice.
float Lattice(uint64_t seed, int64_t i) {
    // The shift keeps the top 24 bits, which a float holds exactly; dividing by 2^24 gives 0 up to
    // just below 1.
    return static_cast<float>(Mix(seed ^ static_cast<uint64_t>(i)) >> 40) / 16777216.0f;
}

float Ease(float a, float b, float t) {
    const float s = t * t * (3 - 2 * t);
    return a + (b - a) * s;
}

}  // namespace

HM_REGISTER_TYPE(LightFlicker)

void LightFlicker::Reflect(TypeBuilder<LightFlicker>& type) {
    type.Describe("Varies the intensity of the Light on its object: a pattern or seeded noise.");
    type.Field("pattern", &LightFlicker::pattern,
               "Intensity factors stepped through at `rate` per second and looped; empty: noise");
    type.Field("rate", &LightFlicker::rate, "Pattern steps or noise changes per second");
    type.Field("depth", &LightFlicker::depth, "Noise: the deepest dip, a share of the intensity");
    type.Field("seed", &LightFlicker::seed, "Mixed with the run's --seed for the noise");
}

void LightFlicker::Start() {
    light_ = Owner().GetComponent<Light>();
    if (light_) base_ = light_->intensity;
    // Read, not drawn: the run's stream of seeds stays as the game's code expects it.
    const std::optional<uint64_t> fixed = SeedSource::FixedSeed();
    const uint64_t run = fixed ? *fixed : static_cast<uint64_t>(SeedSource::Crypto());
    noiseSeed_ = Mix(run ^ Mix(static_cast<uint64_t>(static_cast<int64_t>(seed))));
}

float LightFlicker::FactorAt(double t) const {
    // A rate of zero or less holds the factor at step 0.
    const double steps = t * static_cast<double>(rate > 0 ? rate : 0);
    const double whole = std::floor(steps);
    const float frac = static_cast<float>(steps - whole);
    if (!pattern.empty()) {
        const size_t n = pattern.size();
        // With 4 entries and a rate of 8, t = 0.9 is step 7.2: entry 7 % 4 = 3, easing towards
        // entry 0 with frac 0.2.
        const size_t i = static_cast<size_t>(static_cast<int64_t>(whole) % static_cast<int64_t>(n));
        return Ease(pattern[i], pattern[(i + 1) % n], frac);
    }
    const int64_t i = static_cast<int64_t>(whole);
    const float noise = Ease(Lattice(noiseSeed_, i), Lattice(noiseSeed_, i + 1), frac);
    return 1 - depth * noise;
}

void LightFlicker::Update() {
    if (!light_) return;
    light_->intensity = base_ * FactorAt(GetTime().TimeSinceStart());
}

}  // namespace hm
