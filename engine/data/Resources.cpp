/*
 * Turns a data path into one shared asset: LoadAsset tries the spelling, finds the loader and the
 * file, tries the canonical path, and only then reads the file. Both cache keys include the asset
 * type, so one file loaded as two types gives two objects. Failures are not remembered, and a
 * later call tries again. LoadAllAssets lists a folder and sends each name through LoadAsset.
 * Loaders are shared by all stores, while the caches belong to one.
 */
#include "engine/data/Resources.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/data/LoadContext.h"

namespace hm {
namespace {

std::unordered_map<std::type_index, Resources::Loader>& Loaders() {
    static std::unordered_map<std::type_index, Resources::Loader> loaders;
    return loaders;
}

// A data path never climbs out of the data folder.
bool IsSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    const std::filesystem::path p{std::string(path)};
    for (const auto& part : p) {
        // Compares whole path components: "a..b" passes, while "a/../b" is refused even though it
        // would stay inside the folder.
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

void Resources::RegisterLoader(std::type_index type, Loader loader) {
    // A second registration for the same type replaces the first.
    Loaders()[type] = std::move(loader);
}

Resources::Resources(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

std::optional<std::filesystem::path> Resources::Locate(
    std::string_view path, const std::vector<std::string>& extensions) const {
    if (!IsSafeRelative(path)) return std::nullopt;
    const std::string p(path);
    // Every extension is tried under Resources before the data folder itself, so a file there
    // hides one of the same name outside it.
    for (const auto& root : {dataDir_ / "Resources", dataDir_}) {
        const std::filesystem::path base = root / p;
        std::error_code ec;
        if (base.has_extension() && std::filesystem::is_regular_file(base, ec)) return base;
        for (const std::string& ext : extensions) {
            std::filesystem::path candidate = base;
            // Appends rather than replaces: "mob.controller" becomes "mob.controller.json", where
            // replace_extension would give "mob.json".
            candidate += ext;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::shared_ptr<Asset> Resources::LoadAsset(std::type_index type, std::string_view path,
                                            Status* status) {
    auto fail = [&](const Status& why) -> std::shared_ptr<Asset> {
        if (status) {
            status->Add(why);
        } else {
            Log::Error(why.Text());
        }
        return nullptr;
    };
    const auto spelling = std::make_pair(type, std::string(path));
    if (auto it = spellings_.find(spelling); it != spellings_.end()) return it->second;
    auto loader = Loaders().find(type);
    if (loader == Loaders().end())
        return fail(Status::Failure("no loader for the asset type of '" + std::string(path) + "'"));
    auto file = Locate(path, loader->second.extensions);
    if (!file)
        return fail(
            Status::Failure("no asset '" + std::string(path) + "' in " + dataDir_.string()));
    const auto key = std::make_pair(type, CanonicalPath(*file, loader->second.extensions));
    if (auto it = cache_.find(key); it != cache_.end()) {
        // Another spelling loaded this file earlier; noting this one lets the next call return
        // from the first lookup.
        spellings_[spelling] = it->second;
        return it->second;
    }
    LoadContext ctx = LoadContext::ForAssetFile(*file, *this);
    std::shared_ptr<Asset> asset = loader->second.load(*file, ctx);
    if (!asset) {
        // A loader that returns null without a reason still yields an error naming the file.
        if (!ctx.HasErrors()) ctx.Error("cannot be loaded");
        return fail(ctx.GetStatus());
    }
    asset->SetAssetPath(key.second);
    cache_[key] = asset;
    spellings_[spelling] = asset;
    return asset;
}

std::string Resources::CanonicalPath(const std::filesystem::path& file,
                                     const std::vector<std::string>& extensions) const {
    const std::filesystem::path normal = file.lexically_normal();
    std::filesystem::path relative = normal.lexically_relative(dataDir_ / "Resources");
    // From Resources, a file at anim/mob.json in the data folder is "../anim/mob.json"; the
    // leading ".." shows it lies outside, so the path is taken from the data folder instead.
    if (relative.empty() || *relative.begin() == "..")
        relative = normal.lexically_relative(dataDir_);
    const std::string path = relative.generic_string();
    for (const std::string& ext : extensions) {
        if (path.size() <= ext.size() || !path.ends_with(ext)) continue;
        const std::string bare = path.substr(0, path.size() - ext.size());
        // The extension goes only if the bare path leads back to this file. With extensions
        // ".json" and ".txt" and both k1.json and k1.txt present, "k1" finds k1.json, so k1.txt
        // keeps its full name and the two never share a cache key.
        const auto found = Locate(bare, extensions);
        if (found && found->lexically_normal() == normal) return bare;
    }
    return path;
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAllAssets(std::type_index type,
                                                             std::string_view folder) {
    std::vector<std::shared_ptr<Asset>> out;
    auto loader = Loaders().find(type);
    if (loader == Loaders().end() || !IsSafeRelative(folder)) return out;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& root : {dataDir_ / "Resources", dataDir_}) {
        const auto dir = root / std::string(folder);
        if (!std::filesystem::is_directory(dir, ec)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file()) continue;
            const auto ext = entry.path().extension().string();
            const auto& exts = loader->second.extensions;
            if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
            names.push_back(entry.path().stem().string());
        }
        break;  // the first folder that exists is the one
    }
    // Directory order is unspecified, and unique drops only neighbouring repeats, so the sort
    // comes first. k1.json and k1.txt both give "k1", which is loaded once, by the preferred
    // extension.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& name : names) {
        if (auto asset = LoadAsset(type, std::string(folder) + "/" + name, nullptr))
            out.push_back(asset);
    }
    return out;
}

}  // namespace hm
