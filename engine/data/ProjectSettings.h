#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Status.h"

namespace hm {

// data/project.json: layer names by number, tags, the physics settings and other
// project-wide values that subsystems read (each takes its own section).
class ProjectSettings {
public:
    static constexpr int kLayerCount = 32;

    // Defaults when there is no file: layer 0 "Default", 2 "Ignore Raycast".
    ProjectSettings();
    // Every mistake (file and place) when the file is there but wrong; none when it is fine
    // or absent.
    Status Load(const std::filesystem::path& file);

    // -1 for a name that is no layer.
    int LayerNumber(std::string_view name) const;
    const std::string& LayerName(int layer) const;
    bool HasTag(std::string_view tag) const;
    const std::vector<std::string>& Tags() const { return tags_; }
    float FixedTimestep() const { return fixedTimestep_; }

    // A section for a subsystem ("physics", "store"...), null when absent.
    const Json& Section(std::string_view name) const;

    // A subsystem's check of its own section, run by every Load, so that a mistake there
    // is an error of loading the project (the game does not start) rather than a log line.
    using SectionCheck = void (*)(const ProjectSettings& project, Status& status);
    static bool RegisterSectionCheck(SectionCheck check);

private:
    std::array<std::string, kLayerCount> layers_;
    std::vector<std::string> tags_;
    float fixedTimestep_ = 0.02f;
    Json root_ = Json::object();
};

}  // namespace hm
