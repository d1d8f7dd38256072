#pragma once
#include <tiny_gltf.h>

#include <filesystem>
#include <string>

namespace hm {

// The files a glTF model may name for its buffers: only those inside `root` (the data
// folder), as asset references are confined to it. Replaces the reader's own search of the
// working folder and its shell-like expansion of names. Included by the readers' sources
// only: tinygltf stays inside the mesh library.
class GltfBufferFolder {
public:
    explicit GltfBufferFolder(const std::filesystem::path& root);

    // Callbacks for the reader; they refer to this object, which must outlive the load.
    tinygltf::FsCallbacks Callbacks();
    // The first existing file named that lies outside, or empty.
    const std::string& Refused() const { return refused_; }

private:
    bool Allowed(const std::string& name);

    std::filesystem::path root_;
    std::string refused_;
};

}  // namespace hm
