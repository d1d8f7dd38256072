/*
 * Decides which files tinygltf may read for a model, and reads them. The callbacks get this object
 * back through user_data, and both the existence test and the read ask Allowed, which compares the
 * resolved path with root_.
 */
#include "engine/mesh/GltfBufferFolder.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace hm {

GltfBufferFolder::GltfBufferFolder(const std::filesystem::path& root) {
    std::error_code ec;
    root_ = std::filesystem::weakly_canonical(root, ec);
}

bool GltfBufferFolder::Allowed(const std::string& name) {
    std::error_code ec;
    // Only files that are there count as refused: the reader also tries names that are not.
    if (!std::filesystem::is_regular_file(name, ec)) return false;
    const auto path = std::filesystem::weakly_canonical(name, ec);
    // With root /data, /data/a/b.bin gives a/b.bin and passes, while /other/b.bin starts with ".."
    // and is refused. An empty result, from an error or a path with no relation to the root, is
    // refused too. Links are resolved first, so a link counts by its target.
    const auto rel = ec ? std::filesystem::path() : path.lexically_relative(root_);
    if (!rel.empty() && *rel.begin() != "..") return true;
    if (refused_.empty()) refused_ = name;
    return false;
}

tinygltf::FsCallbacks GltfBufferFolder::Callbacks() {
    tinygltf::FsCallbacks fs{};
    fs.user_data = this;
    fs.ExpandFilePath = [](const std::string& name, void*) { return name; };
    fs.FileExists = [](const std::string& name, void* user) {
        return static_cast<GltfBufferFolder*>(user)->Allowed(name);
    };
    fs.ReadWholeFile = [](std::vector<unsigned char>* out, std::string* err,
                          const std::string& name, void* user) {
        if (!static_cast<GltfBufferFolder*>(user)->Allowed(name)) return false;
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            if (err) *err += "cannot read " + name + "\n";
            return false;
        }
        out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    };
    // Reports failure for each write, so loading a model cannot create files.
    fs.WriteWholeFile = [](std::string*, const std::string&, const std::vector<unsigned char>&,
                           void*) { return false; };
    return fs;
}

}  // namespace hm
