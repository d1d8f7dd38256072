/*
 * Turns layer names into bit masks and back into numbers by asking the project settings.
 */
#include "engine/physics/LayerMask.h"

#include "engine/data/ProjectSettings.h"

namespace hm {

int LayerMask::GetMask(const ProjectSettings& project,
                       std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        const int layer = name.empty() ? -1 : project.LayerNumber(name);
        // Names for layers 0 and 3 give 1 | 8 = 9. The unsigned 1 keeps the shift for layer 31
        // well defined.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

int LayerMask::AllExcept(const ProjectSettings& project,
                         std::initializer_list<std::string_view> names) {
    // With no known name this is ~0, the same as kEverything.
    return ~GetMask(project, names);
}

int LayerMask::NameToLayer(const ProjectSettings& project, std::string_view name) {
    return name.empty() ? -1 : project.LayerNumber(name);
}

const std::string& LayerMask::LayerToName(const ProjectSettings& project, int layer) {
    return project.LayerName(layer);
}

}  // namespace hm
