#include "engine/data/LoadContext.h"

#include "engine/data/Resources.h"

namespace hm {

LoadContext LoadContext::ForAssetFile(const std::filesystem::path& file, Resources& resources) {
    LoadContext ctx;
    ctx.resources = &resources;
    ctx.project = resources.Project();
    ctx.file = std::filesystem::relative(file, resources.DataDir()).generic_string();
    ctx.recordsArePlaces = true;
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
    status_.Add(Place() + ": " + std::string(message));
}

}  // namespace hm
