#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Shader.h"

namespace hm {

class Resources;

// The shaders of one data folder, each loaded once by name from <data>/shaders/<name>.glsl,
// else from the engine's own shader folder. Every renderer and every store of assets has
// its own, so two worlds (two tests) never share or clear each other's shaders.
class ShaderLibrary {
public:
    // Only the engine's shaders until a data folder is set.
    explicit ShaderLibrary(const std::filesystem::path& dataDir = {});

    // The library of a store of assets (materials loaded through it find their shaders
    // here); made on first use, for the store's data folder.
    static ShaderLibrary& Of(Resources& resources);

    // Searches <dataDir>/shaders before the engine's folder; forgets what was loaded when
    // the folder changes.
    void SetDataFolder(const std::filesystem::path& dataDir);
    // The shader of that name, loaded once; null with one log line when it is missing or
    // its header is wrong (and null without another line when asked again).
    std::shared_ptr<Shader> Find(std::string_view name);
    // Forgets loaded shaders (after a data change).
    void Clear();

    const std::vector<std::filesystem::path>& Folders() const { return folders_; }

private:
    std::vector<std::filesystem::path> folders_;  // first to last; the engine's last
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> loaded_;
    std::map<std::string, bool, std::less<>> missing_;  // reported once
};

}  // namespace hm
