/*
 * Turns a shader name into a parsed Shader by trying the folders in order, and remembers success
 * and failure alike. After the first Find a name sits in loaded_ or missing_, so later calls
 * answer without reading the disk. Both maps hold only for the current folder list, so a new list
 * empties them; a shader already handed out lives on with its holders.
 */
#include "engine/render/ShaderLibrary.h"

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"

namespace hm {

ShaderLibrary::ShaderLibrary(const std::filesystem::path& dataDir) {
    SetDataFolder(dataDir);
}

ShaderLibrary& ShaderLibrary::Of(Resources& resources) {
    return resources.Attached<ShaderLibrary>();
}

void ShaderLibrary::SetDataFolder(const std::filesystem::path& dataDir) {
    std::vector<std::filesystem::path> folders;
    if (!dataDir.empty()) folders.push_back(dataDir / "shaders");
#ifdef HM_ENGINE_SHADER_DIR
    folders.emplace_back(HM_ENGINE_SHADER_DIR);
#endif
    // Setting the same folders again keeps what was loaded.
    if (folders == folders_) return;
    folders_ = std::move(folders);
    Clear();
}

void ShaderLibrary::Clear() {
    loaded_.clear();
    missing_.clear();
}

std::shared_ptr<Shader> ShaderLibrary::Find(std::string_view name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    if (missing_.count(name)) return nullptr;

    std::string error;
    std::shared_ptr<Shader> shader;
    bool found = false;
    // A name that fails this check is never joined to a path and ends below as not found.
    if (Shader::IsSafeName(name)) {
        for (const auto& folder : folders_) {
            const std::filesystem::path file = folder / (std::string(name) + ".glsl");
            std::string text;
            if (!ReadTextFile(file, text)) continue;
            // The first folder with a readable file decides: if that file does not parse, a later
            // folder's file of the same name is not tried.
            found = true;
            auto s = std::make_shared<Shader>();
            // Includes are looked up beside the shader first, then in the other folders in their
            // usual order.
            std::vector<std::filesystem::path> includeFolders{folder};
            for (const auto& f : folders_) {
                if (f != folder) includeFolders.push_back(f);
            }
            LoadContext ctx;
            ctx.file = "shaders/" + std::string(name) + ".glsl";
            if (s->Parse(std::string(name), file, text, includeFolders, ctx))
                shader = std::move(s);
            else
                error = ctx.GetStatus().Text();
            break;
        }
    }
    if (!shader) {
        missing_[std::string(name)] = true;
        if (found) {
            Log::Error(error);
        } else {
            std::string where;
            for (const auto& f : folders_) where += (where.empty() ? "" : ", ") + f.string();
            Log::Error("Shader '" + std::string(name) + "' not found (looked for " +
                       std::string(name) + ".glsl in " + where + ")");
        }
        return nullptr;
    }
    loaded_[std::string(name)] = shader;
    return shader;
}

}  // namespace hm
