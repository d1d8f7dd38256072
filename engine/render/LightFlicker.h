#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace hm {

template <class T>
class TypeBuilder;
class Light;

// Makes the Light on its object live: each frame its intensity is the intensity it woke
// with times a factor. With a `pattern` the factor follows it (values at `rate` steps per
// second, eased between, looped: a curve); without, it is smooth seeded noise whose dips
// reach `depth` below 1. The noise's seed is `seed` mixed with the run's --seed, so a run
// with --seed flickers the same every time; without --seed it differs run to run (unless
// `seed` is set). Scaled time drives it: a paused game holds the flame still.
class LightFlicker : public Component {
public:
    static void Reflect(TypeBuilder<LightFlicker>& type);

    std::vector<float> pattern;  // factors; empty: noise
    float rate = 8;              // pattern steps, or noise changes, per second
    float depth = 0.3f;          // noise: the deepest dip, as a share of the intensity
    int seed = 0;

    void Start() override;
    void Update() override;

    // The factor at `t` seconds (for tests and tools).
    float FactorAt(double t) const;

private:
    float base_ = 1;
    uint64_t noiseSeed_ = 0;
    Light* light_ = nullptr;
};

}  // namespace hm
