#include "engine/data/LoadContext.h"

#include "engine/data/Resources.h"

namespace hm {

LoadContext LoadContext::ForAssetFile(const std::filesystem::path& file, Resources& resources) {
    LoadContext ctx;
    ctx.resources = &resources;
    ctx.project = resources.Project();
    ctx.file = std::filesystem::relative(file, resources.DataDir()).generic_string();
    return ctx;
}

std::string LoadContext::Place() const {
    std::string place = file.empty() ? std::string("<data>") : file;
    if (!objectPath.empty()) place += ": " + objectPath;
    if (!component.empty() || !field.empty()) {
        place += ": " + component;
        if (!field.empty()) place += (component.empty() ? "" : ".") + field;
    }
    return place;
}

void LoadContext::Error(std::string_view message) {
    errors_.push_back(Place() + ": " + std::string(message));
}

std::string LoadContext::ErrorsWithinFile() const {
    const std::string prefix = file + ": ";
    std::string joined;
    for (const std::string& e : errors_) {
        joined += (joined.empty() ? "" : "; ") + (e.starts_with(prefix) ? e.substr(prefix.size()) : e);
    }
    return joined;
}

void LoadContext::AddErrors(const std::vector<std::string>& errors) {
    errors_.insert(errors_.end(), errors.begin(), errors.end());
}

}  // namespace hm
