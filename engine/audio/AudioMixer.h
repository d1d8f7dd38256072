#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/data/Asset.h"

namespace hm {

class LoadContext;

// Mixer groups (Master, Music, Effects ...) in a tree, each with a volume in decibels, and
// exposed parameters that name a group's volume for code and settings ("VolumeMusic").
// Loaded from data/audio/<name>.mixer.json; the asset is shared, so a parameter set
// through one reference is heard by every source routed to that mixer.
class AudioMixer : public Asset {
public:
    // At or below this volume a group is silent (gain exactly 0), dB.
    static constexpr float kSilentDb = -80;
    static constexpr float kMaxDb = 20;

    struct Group {
        std::string name;
        int parent = -1;         // index into Groups(); -1 for the root
        float volumeDb = 0;      // as set now
        float fileVolumeDb = 0;  // as written in the file, for ClearFloat
    };
    struct Parameter {
        std::string name;
        int group = -1;
    };

    // Reads {"groups": [...], "parameters": [...]} (the "AudioMixer" record of
    // docs/formats.md); false after reporting every mistake to ctx.
    bool Parse(const Json& document, LoadContext& ctx);

    const std::vector<Group>& Groups() const { return groups_; }
    const std::vector<Parameter>& Parameters() const { return parameters_; }
    // -1 when there is none of that name.
    int FindGroup(std::string_view name) const;

    // Sets the exposed parameter `name` to `dB` (clamped to -80..20); false if no such parameter.
    bool SetFloat(std::string_view name, float dB);
    // False, leaving `dB` unchanged, if no such parameter.
    bool GetFloat(std::string_view name, float& dB) const;
    // Back to the volume in the file.
    bool ClearFloat(std::string_view name);

    // The linear gain of a group: its volume times that of every parent.
    float GroupGain(int group) const;

    static float DbToGain(float dB);

private:
    const Parameter* FindParameter(std::string_view name) const;

    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
};

}  // namespace hm
