#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Status.h"
#include "engine/data/Asset.h"

namespace hm {

class LoadContext;
class ProjectSettings;

// The store of assets loaded by path. A path such as "ItemData/k1" is looked up under
// <data>/Resources/ first, then under <data>/, with the file extensions its type's loader
// knows ("k1.json"). Each file is loaded once per asset type and shared, whatever the
// spelling that found it: "ItemData/k1", "Resources/ItemData/k1" and "ItemData/k1.json"
// are one record, whose AssetPath is the canonical spelling "ItemData/k1".
class Resources {
public:
    struct Loader {
        std::vector<std::string> extensions;  // with the dot, in order of preference
        // Null after reporting every mistake to ctx, which names the file relative to the
        // data folder and holds the Resources to load other assets with.
        std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, LoadContext& ctx)>
            load;
    };
    // Loaders are registered per asset type, from static initialisers of the subsystems.
    static void RegisterLoader(std::type_index type, Loader loader);

    explicit Resources(std::filesystem::path dataDir);

    const std::filesystem::path& DataDir() const { return dataDir_; }
    const ProjectSettings* Project() const { return project_; }
    void SetProject(const ProjectSettings* project) { project_ = project; }

    // Null, with the reasons added to *status (or logged when status is null), if it cannot
    // load.
    template <class T>
    std::shared_ptr<T> Load(std::string_view path, Status* status = nullptr) {
        return std::static_pointer_cast<T>(LoadAsset(std::type_index(typeid(T)), path, status));
    }
    // Every asset of the type in a folder, in file-name order. Files that fail are logged.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : LoadAllAssets(std::type_index(typeid(T)), folder)) {
            out.push_back(std::static_pointer_cast<T>(a));
        }
        return out;
    }

    std::shared_ptr<Asset> LoadAsset(std::type_index type, std::string_view path, Status* status);
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(std::type_index type,
                                                      std::string_view folder);

    // The file for a data path, trying each extension if the path has none that exists.
    std::optional<std::filesystem::path> Locate(std::string_view path,
                                                const std::vector<std::string>& extensions) const;
    // A cache of a subsystem above that belongs with this store (the shaders its materials
    // use), made from the data folder on first use and kept by Unload: loaded programs
    // outlive a scene change, and two stores never share one.
    template <class T>
    T& Attached() {
        auto& slot = attached_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>(dataDir_);
        return *std::static_pointer_cast<T>(slot);
    }

    // Forgets every cached asset (the memory reclamation of a scene change).
    void Unload() {
        cache_.clear();
        spellings_.clear();
    }
    // The one spelling of a located file: its path under Resources/ (else under the data
    // folder), without the extension when the bare path finds the same file.
    std::string CanonicalPath(const std::filesystem::path& file,
                              const std::vector<std::string>& extensions) const;

private:
    std::filesystem::path dataDir_;
    const ProjectSettings* project_ = nullptr;
    // By canonical path; and by each spelling met, so that a repeated load touches no file.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> spellings_;
    std::map<std::type_index, std::shared_ptr<void>> attached_;
};

}  // namespace hm
