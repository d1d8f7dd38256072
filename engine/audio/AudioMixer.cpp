/*
 * Loads a mixer from JSON and answers what gain a group has. The reflected records mirror the
 * file; Parse reads them, replaces group names by indexes and collects errors instead of stopping
 * at the first bad link. At run time SetFloat, GetFloat and ClearFloat go from a parameter's name
 * to its group's volume, and GroupGain multiplies the gains up the parent chain. The stored
 * indexes depend on groups_ keeping its order.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/data/FieldCodec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeBuilder.h"

namespace hm {
namespace {

// The file as written; Parse then links the names.
struct MixerGroupRecord {
    std::string name;
    std::string parent;
    float volume = 0;

    static void Reflect(TypeBuilder<MixerGroupRecord>& type) {
        type.Describe("A group of a mixer: its volume applies to its sources and child groups.")
            .FileRecord("Audio mixers");
        type.Field("name", &MixerGroupRecord::name, "The group's name (\"Music\")").Required();
        type.Field("parent", &MixerGroupRecord::parent,
                   "A group listed before it; left out, the first group (the root)");
        type.Field("volume", &MixerGroupRecord::volume, "Decibels, -80 (silent) to 20");
    }
};
HM_REGISTER_TYPE_AS(MixerGroupRecord, "MixerGroup")

struct MixerParameterRecord {
    std::string name;
    std::string group;

    static void Reflect(TypeBuilder<MixerParameterRecord>& type) {
        type.Describe("A name for a group's volume, for code and settings.")
            .FileRecord("Audio mixers");
        type.Field("name", &MixerParameterRecord::name, "The parameter (\"VolumeMusic\")")
            .Required();
        type.Field("group", &MixerParameterRecord::group, "The group whose volume it sets")
            .Required();
    }
};
HM_REGISTER_TYPE_AS(MixerParameterRecord, "MixerParameter")

struct MixerFile {
    std::vector<MixerGroupRecord> groups;
    std::vector<MixerParameterRecord> parameters;

    static void Reflect(TypeBuilder<MixerFile>& type) {
        type.Describe("Mixer groups in a tree and the parameters that name their volumes.")
            .FileRecord("Audio mixers", true);
        type.Field("groups", &MixerFile::groups, "At least one; the first is the root").Required();
        type.Field("parameters", &MixerFile::parameters, "Exposed volumes");
    }
};
HM_REGISTER_TYPE_AS(MixerFile, "AudioMixer")

std::string Item(const char* list, size_t i) {
    // Gives the place shown in an error, such as "groups[2]" for the third group.
    return std::string(list) + "[" + std::to_string(i) + "]";
}

std::shared_ptr<Asset> LoadMixer(const std::filesystem::path& file, LoadContext& ctx) {
    Json doc;
    if (!ReadJsonFile(file, doc, ctx)) return nullptr;
    auto mixer = std::make_shared<AudioMixer>();
    // A failed Parse can leave the mixer partly filled; returning null drops it, so a half-linked
    // mixer never leaves the loader.
    if (!mixer->Parse(doc, ctx)) return nullptr;
    return mixer;
}

// "audio/main" finds main.mixer.json; "audio/main.mixer" finds it too.
const bool kMixerLoader = [] {
    Resources::RegisterLoader(std::type_index(typeid(AudioMixer)),
                              Resources::Loader{{".mixer.json", ".json"}, &LoadMixer});
    return true;
}();

}  // namespace

bool AudioMixer::Parse(const Json& doc, LoadContext& ctx) {
    groups_.clear();
    parameters_.clear();
    // Success means that this count has not grown, so errors ctx already held do not fail this
    // mixer.
    const size_t before = ctx.Errors().size();
    // Both flags are changed for one read and put back at once, so the caller's context goes on
    // with its own settings.
    const bool recordsWere = ctx.recordsArePlaces, partialWere = ctx.keepPartialValues;
    ctx.recordsArePlaces = ctx.keepPartialValues = true;
    MixerFile data;
    const bool read = ReadFileRecord(doc, data, ctx);
    ctx.recordsArePlaces = recordsWere;
    ctx.keepPartialValues = partialWere;
    // A document that is not an object ends here. A failed read of an object goes on, so that
    // wrong links are reported in the same pass.
    if (!read && !doc.is_object()) return false;
    if (data.groups.empty()) {
        RecordPlace place(ctx, "", "AudioMixer", "groups");
        ctx.Error("a mixer needs at least one group (the first is the root)");
    }
    for (size_t i = 0; i < data.groups.size(); ++i) {
        const MixerGroupRecord& g = data.groups[i];
        Group group;
        group.name = g.name;
        // Looked up before this group is added, so a match is an earlier one. A duplicate is still
        // appended, which keeps the indexes in step with data.groups.
        if (FindGroup(group.name) >= 0) {
            RecordPlace place(ctx, Item("groups", i), "MixerGroup", "name");
            ctx.Error("a second group '" + group.name + "'");
        }
        // The raw JSON tells a missing parent from one written as an empty string, which g.parent
        // alone cannot. A parent written on the first group is an error, since nothing precedes
        // it.
        if (doc["groups"][i].is_object() && doc["groups"][i].contains("parent")) {
            // Parents come first, so the groups form a tree without cycles.
            if ((group.parent = FindGroup(g.parent)) < 0) {
                RecordPlace place(ctx, Item("groups", i), "MixerGroup", "parent");
                ctx.Error("no group '" + g.parent + "' listed before it");
            }
        } else if (!groups_.empty()) {
            group.parent = 0;  // the first group is the root (Master)
        }
        // A volume of -95 becomes -80 and 30 becomes 20; ClearFloat later returns to this clamped
        // value.
        group.volumeDb = std::clamp(g.volume, kSilentDb, kMaxDb);
        group.fileVolumeDb = group.volumeDb;
        groups_.push_back(std::move(group));
    }
    // Parameters are linked once the group list is complete, so each may name any group in it.
    for (size_t i = 0; i < data.parameters.size(); ++i) {
        const MixerParameterRecord& p = data.parameters[i];
        Parameter parameter{p.name, FindGroup(p.group)};
        if (parameter.group < 0) {
            RecordPlace place(ctx, Item("parameters", i), "MixerParameter", "group");
            ctx.Error("no group '" + p.group + "'");
        }
        if (FindParameter(parameter.name)) {
            RecordPlace place(ctx, Item("parameters", i), "MixerParameter", "name");
            ctx.Error("a second parameter '" + parameter.name + "'");
        }
        parameters_.push_back(std::move(parameter));
    }
    return ctx.Errors().size() == before;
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

// The volume lives in the group, so two parameters naming the same group see each other's changes.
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

// The walk ends because Parse gives a parent a smaller index than its child. An index outside the
// list, -1 included, gives 1. Music at -20 dB under a root at -20 dB gives 0.1 * 0.1 = 0.01, and
// one silent group on the way makes the result 0.
float AudioMixer::GroupGain(int group) const {
    float gain = 1;
    for (int g = group; g >= 0 && g < static_cast<int>(groups_.size());
         g = groups_[static_cast<size_t>(g)].parent) {
        gain *= DbToGain(groups_[static_cast<size_t>(g)].volumeDb);
    }
    return gain;
}

// 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1. The formula alone would give 0.0001 at -80
// dB, so the test is what makes that exactly 0.
float AudioMixer::DbToGain(float dB) {
    if (dB <= kSilentDb) return 0;
    return std::pow(10.0f, dB / 20.0f);
}

}  // namespace hm
