#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/data/FieldCodec.h"

namespace hm {

// A group of a mixer asset, as a source's output: {"asset": "audio/main.mixer",
// "group": "Music"} in data. Empty (no mixer) means straight to the listener.
struct AudioMixerGroup {
    std::shared_ptr<AudioMixer> mixer;
    int group = -1;

    explicit operator bool() const { return mixer && group >= 0; }
    const std::string& Name() const;
    // Linear; 1 without a mixer.
    float Gain() const;
};

template <>
struct FieldCodec<AudioMixerGroup> {
    static std::string TypeName() { return "mixer group"; }
    static bool Read(const Json& v, AudioMixerGroup& out, LoadContext& ctx);
    static Json Write(const AudioMixerGroup& g);
};

}  // namespace hm
