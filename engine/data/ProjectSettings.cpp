/*
 * Lays the project file's values over built-in layer names, tags and a timestep. Load collects
 * mistakes in a LoadContext and goes on past a bad entry, then stores the whole document and runs
 * the registered checks, which read it through Section. A missing file, unreadable JSON or a root
 * that is no object ends Load before the checks run. Values are applied as they are read, so a
 * failed Status can leave some of them in place.
 */
#include "engine/data/ProjectSettings.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "engine/core/Time.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/LoadContext.h"

namespace hm {
namespace {
const Json kNull;

std::vector<ProjectSettings::SectionCheck>& SectionChecks() {
    // Created on first call, so a check can be registered from a static initialiser in another
    // source file, whatever order those run in.
    static std::vector<ProjectSettings::SectionCheck> checks;
    return checks;
}

// "0".."31" exactly: "3abc" or "1e3" is no layer number.
int LayerNumberOf(const std::string& key) {
    int n = -1;
    const char* end = key.data() + key.size();
    auto [p, ec] = std::from_chars(key.data(), end, n);
    // from_chars stops at the first character it cannot use, so "3abc" leaves p short of end. The
    // sign test is for "-0", which would otherwise parse as layer 0.
    if (ec != std::errc() || p != end || key.empty() || key.front() == '-') return -1;
    return n < ProjectSettings::kLayerCount ? n : -1;
}
}  // namespace

bool ProjectSettings::RegisterSectionCheck(SectionCheck check) {
    SectionChecks().push_back(check);
    return true;
}

ProjectSettings::ProjectSettings() {
    layers_[0] = "Default";
    layers_[1] = "TransparentFX";
    layers_[2] = "Ignore Raycast";
    layers_[4] = "Water";
    layers_[5] = "UI";
    tags_ = {"Untagged", "Player",     "MainCamera",    "Respawn",
             "Finish",   "EditorOnly", "GameController"};
}

Status ProjectSettings::Load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};  // the defaults serve
    LoadContext ctx;
    ctx.file = file.filename().string();
    Json json;
    if (!ReadJsonFile(file, json, ctx)) return ctx.GetStatus();
    ctx.component = "ProjectSettings";
    if (!json.is_object()) {
        ctx.Error("expected an object, found " + JsonKindName(json));
        return ctx.GetStatus();
    }
    // Only the settings kept here are read; the other sections belong to the subsystems that
    // read them ("physics", "ui", "store").
    if (json.contains("layers")) {
        LoadPlace place(ctx.field, "layers");
        std::map<std::string, std::string> layers;
        if (FieldCodec<std::map<std::string, std::string>>::Read(json["layers"], layers, ctx)) {
            for (const auto& [key, name] : layers) {
                const int n = LayerNumberOf(key);
                if (n < 0) {
                    // Replaces the whole slot, hence the full "layers." path; the outer "layers"
                    // comes back at the end of the block.
                    LoadPlace layer(ctx.field, "layers." + key);
                    ctx.Error("expected a layer number 0..31 with a name");
                    continue;
                }
                layers_[static_cast<size_t>(n)] = name;
            }
        }
    }
    if (json.contains("tags")) {
        LoadPlace place(ctx.field, "tags");
        std::vector<std::string> tags;
        if (FieldCodec<std::vector<std::string>>::Read(json["tags"], tags, ctx)) {
            for (const std::string& t : tags) {
                // File tags add to the built-in ones. Each push is seen by the next test, so a tag
                // repeated within the file is also stored once.
                if (!HasTag(t)) tags_.push_back(t);
            }
        }
    }
    if (json.contains("physics") && json["physics"].is_object() &&
        json["physics"].contains("fixedTimestep")) {
        LoadPlace place(ctx.field, "physics.fixedTimestep");
        float step = 0;
        if (FieldCodec<float>::Read(json["physics"]["fixedTimestep"], step, ctx)) {
            if (step < Time::kMinFixedDeltaTime)
                ctx.Error("expected seconds of " + std::to_string(Time::kMinFixedDeltaTime) +
                          " or more");
            else
                fixedTimestep_ = step;
        }
    }
    // Has to come before the checks, which would otherwise see the previous document. json is
    // moved from here and must not be read below.
    root_ = std::move(json);
    Status status = ctx.GetStatus();
    for (SectionCheck check : SectionChecks()) check(*this, status);
    return status;
}

int ProjectSettings::LayerNumber(std::string_view name) const {
    for (int i = 0; i < kLayerCount; ++i) {
        // When two layers share a name, the lowest number wins.
        if (layers_[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& ProjectSettings::LayerName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < kLayerCount ? layers_[static_cast<size_t>(layer)] : none;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

const Json& ProjectSettings::Section(std::string_view name) const {
    // The reference points into root_, so it holds only until the next successful read replaces
    // the document.
    auto it = root_.find(std::string(name));
    return it == root_.end() ? kNull : *it;
}

}  // namespace hm
