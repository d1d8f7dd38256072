#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/data/JsonFile.h"
#include "engine/data/Resources.h"

namespace hm {
namespace {

std::shared_ptr<Asset> LoadMixer(const std::filesystem::path& file, Resources&,
                                 std::string& error) {
    Json doc;
    if (!ReadJsonFile(file, doc, error)) return nullptr;
    auto mixer = std::make_shared<AudioMixer>();
    if (!mixer->Parse(doc, error)) return nullptr;
    return mixer;
}

// "audio/main" finds main.mixer.json; "audio/main.mixer" finds it too.
const bool kMixerLoader = [] {
    Resources::RegisterLoader(std::type_index(typeid(AudioMixer)),
                              Resources::Loader{{".mixer.json", ".json"}, &LoadMixer});
    return true;
}();

}  // namespace

bool AudioMixer::Parse(const Json& doc, std::string& error) {
    std::vector<std::string> problems;
    groups_.clear();
    parameters_.clear();
    if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array() ||
        doc["groups"].empty()) {
        error = "a mixer is {\"groups\": [{\"name\": \"Master\"}, ...], \"parameters\": [...]}";
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "groups" && key != "parameters")
            problems.push_back(key + ": unknown key of a mixer");
    }
    const Json& groups = doc["groups"];
    for (size_t i = 0; i < groups.size(); ++i) {
        const std::string place = "groups[" + std::to_string(i) + "]";
        const Json& g = groups[i];
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
            problems.push_back(place + ": a group needs a \"name\"");
            continue;
        }
        Group group;
        group.name = g["name"].get<std::string>();
        if (FindGroup(group.name) >= 0)
            problems.push_back(place + ": a second group '" + group.name + "'");
        for (const auto& [key, value] : g.items()) {
            if (key != "name" && key != "parent" && key != "volume") {
                problems.push_back(place + "." + key + ": unknown key of a group");
            }
        }
        if (g.contains("parent")) {
            // Parents come first, so the groups form a tree without cycles.
            if (!g["parent"].is_string() ||
                (group.parent = FindGroup(g["parent"].get<std::string>())) < 0) {
                problems.push_back(place +
                                   ".parent: expected the name of a group listed before it");
            }
        } else if (!groups_.empty()) {
            group.parent = 0;  // the first group is the root (Master)
        }
        if (g.contains("volume")) {
            if (!g["volume"].is_number()) {
                problems.push_back(place + ".volume: expected decibels");
            } else {
                group.volumeDb = std::clamp(g["volume"].get<float>(), kSilentDb, kMaxDb);
            }
        }
        group.fileVolumeDb = group.volumeDb;
        groups_.push_back(std::move(group));
    }
    if (doc.contains("parameters")) {
        const Json& params = doc["parameters"];
        if (!params.is_array()) problems.push_back("parameters: expected an array");
        for (size_t i = 0; params.is_array() && i < params.size(); ++i) {
            const std::string place = "parameters[" + std::to_string(i) + "]";
            const Json& p = params[i];
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
                !p.contains("group") || !p["group"].is_string()) {
                problems.push_back(place + ": expected {\"name\": ..., \"group\": ...}");
                continue;
            }
            Parameter parameter{p["name"].get<std::string>(),
                                FindGroup(p["group"].get<std::string>())};
            if (parameter.group < 0) {
                problems.push_back(place + ".group: no group '" + p["group"].get<std::string>() +
                                   "'");
            }
            if (FindParameter(parameter.name)) {
                problems.push_back(place + ": a second parameter '" + parameter.name + "'");
            }
            parameters_.push_back(std::move(parameter));
        }
    }
    if (problems.empty()) return true;
    error.clear();
    for (const std::string& p : problems) error += (error.empty() ? "" : "; ") + p;
    return false;
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const Parameter& p : parameters_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    const Parameter* p = FindParameter(name);
    if (!p || p->group < 0) return false;
    groups_[static_cast<size_t>(p->group)].volumeDb = std::clamp(dB, kSilentDb, kMaxDb);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
    const Parameter* p = FindParameter(name);
    if (!p || p->group < 0) return false;
    dB = groups_[static_cast<size_t>(p->group)].volumeDb;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const Parameter* p = FindParameter(name);
    if (!p || p->group < 0) return false;
    Group& g = groups_[static_cast<size_t>(p->group)];
    g.volumeDb = g.fileVolumeDb;
    return true;
}

float AudioMixer::GroupGain(int group) const {
    float gain = 1;
    for (int g = group; g >= 0 && g < static_cast<int>(groups_.size());
         g = groups_[static_cast<size_t>(g)].parent) {
        gain *= DbToGain(groups_[static_cast<size_t>(g)].volumeDb);
    }
    return gain;
}

float AudioMixer::DbToGain(float dB) {
    if (dB <= kSilentDb) return 0;
    return std::pow(10.0f, dB / 20.0f);
}

}  // namespace hm
