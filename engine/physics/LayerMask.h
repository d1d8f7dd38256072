#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace hm {

class ProjectSettings;

// Layer masks for queries: bit n stands for layer n. Names come from project.json.
class LayerMask {
public:
    static constexpr int kEverything = -1;
    static constexpr int kNothing = 0;

    // The layers with these names; unknown names add nothing.
    static int GetMask(const ProjectSettings& project,
                       std::initializer_list<std::string_view> names);
    // Every layer except the ones with these names; unknown names are ignored.
    static int AllExcept(const ProjectSettings& project,
                         std::initializer_list<std::string_view> names);
    // -1 for a name that is no layer.
    static int NameToLayer(const ProjectSettings& project, std::string_view name);
    static const std::string& LayerToName(const ProjectSettings& project, int layer);
    static bool Contains(int mask, int layer) {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
    }
};

}  // namespace hm
