/*
 * Resolves a source's mixer output to a name and a gain, and converts it between its JSON form and
 * a mixer pointer with a group index.
 */
#include "engine/audio/AudioMixerGroup.h"

namespace hm {

const std::string& AudioMixerGroup::Name() const {
    // Static, so the reference returned for an empty group stays valid.
    static const std::string kNone;
    return *this ? mixer->Groups()[static_cast<size_t>(group)].name : kNone;
}

float AudioMixerGroup::Gain() const {
    return *this ? mixer->GroupGain(group) : 1.0f;
}

bool FieldCodec<AudioMixerGroup>::Read(const Json& v, AudioMixerGroup& out, LoadContext& ctx) {
    if (v.is_null()) {
        out = {};
        return true;
    }
    if (!v.is_object() || !v.contains("asset") || !v["asset"].is_string() || !v.contains("group") ||
        !v["group"].is_string()) {
        ctx.Error(
            "expected {\"asset\": \"audio/main.mixer\", \"group\": \"Music\"} or null, found " +
            JsonKindName(v));
        return false;
    }
    std::shared_ptr<AudioMixer> mixer;
    // Only the asset part goes to the codec for mixer references, in an object of its own; the
    // group name is looked up afterwards in the mixer it yields.
    if (!FieldCodec<std::shared_ptr<AudioMixer>>::Read(Json{{"asset", v["asset"]}}, mixer, ctx)) {
        return false;
    }
    const std::string name = v["group"].get<std::string>();
    const int group = mixer->FindGroup(name);
    if (group < 0) {
        ctx.Error("mixer '" + v["asset"].get<std::string>() + "' has no group '" + name + "'");
        return false;
    }
    // Assigned once both parts are found, so a failed read leaves the old output in place.
    out.mixer = std::move(mixer);
    out.group = group;
    return true;
}

Json FieldCodec<AudioMixerGroup>::Write(const AudioMixerGroup& g) {
    if (!g) return nullptr;
    return Json{{"asset", g.mixer->AssetPath()}, {"group", g.Name()}};
}

}  // namespace hm
