#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace hm {

class Mesh;

// Reads a mesh asset from a glTF file (binary .glb or text .gltf with its buffers embedded
// or beside it). Every triangle primitive of every mesh that the default scene's nodes
// reach (else scene 0's, else every mesh) is merged into one mesh, with each node's
// transform applied. glTF's right-handed axes become ours: x is negated, the triangles are
// turned to wind clockwise seen from outside, and v counts from the bottom of an image.
// Each primitive becomes a SubMesh wearing its glTF material; the materials and their
// images are read by ReadGltfMaterials (GltfMaterials.h).
class MeshFile {
public:
    // Null with a one-line reason in `error` ("mesh 0 primitive 1: draws points; ...").
    // Buffers the file names must lie inside `root` (by default the file's own folder).
    static std::shared_ptr<Mesh> Load(const std::filesystem::path& file, std::string& error,
                                      const std::filesystem::path& root = {});
};

}  // namespace hm
