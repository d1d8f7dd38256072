#include "engine/data/ProjectSettings.h"

#include <algorithm>

#include "engine/data/JsonFile.h"

namespace hm {
namespace {
const Json kNull;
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

bool ProjectSettings::Load(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;  // the defaults serve
    std::string error;
    Json json;
    const std::string name = file.filename().string();
    if (!ReadJsonFile(file, json, error)) {
        errors.push_back(file.string() + ": " + error);
        return false;
    }
    if (!json.is_object()) {
        errors.push_back(file.string() + ": expected an object");
        return false;
    }
    const size_t before = errors.size();
    if (json.contains("layers")) {
        const Json& layers = json["layers"];
        if (!layers.is_object()) {
            errors.push_back(file.string() + ": layers: expected an object of number -> name");
        } else {
            for (const auto& [key, value] : layers.items()) {
                int n = -1;
                try {
                    n = std::stoi(key);
                } catch (...) {
                }
                if (n < 0 || n >= kLayerCount || !value.is_string()) {
                    errors.push_back(file.string() + ": layers." + key +
                                     ": expected a layer number 0..31 with a name");
                    continue;
                }
                layers_[static_cast<size_t>(n)] = value.get<std::string>();
            }
        }
    }
    if (json.contains("tags")) {
        const Json& tags = json["tags"];
        if (!tags.is_array()) {
            errors.push_back(file.string() + ": tags: expected an array of names");
        } else {
            for (const Json& t : tags) {
                if (!t.is_string()) {
                    errors.push_back(file.string() + ": tags: expected names");
                    continue;
                }
                if (!HasTag(t.get<std::string>())) tags_.push_back(t.get<std::string>());
            }
        }
    }
    if (json.contains("physics") && json["physics"].is_object()) {
        const Json& physics = json["physics"];
        if (physics.contains("fixedTimestep")) {
            if (!physics["fixedTimestep"].is_number() ||
                physics["fixedTimestep"].get<float>() <= 0) {
                errors.push_back(file.string() + ": physics.fixedTimestep: expected seconds > 0");
            } else {
                fixedTimestep_ = physics["fixedTimestep"].get<float>();
            }
        }
    }
    root_ = std::move(json);
    return errors.size() == before;
}

int ProjectSettings::LayerNumber(std::string_view name) const {
    for (int i = 0; i < kLayerCount; ++i) {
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
    auto it = root_.find(std::string(name));
    return it == root_.end() ? kNull : *it;
}

}  // namespace hm
