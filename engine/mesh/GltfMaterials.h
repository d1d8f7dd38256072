#pragma once
#include <string>

namespace tinygltf {
class Model;
}

namespace hm {

class Mesh;

// Copies a glTF file's materials into mesh.materials: the base colour factor and texture,
// the metallic and roughness factors and their texture, the normal texture and its scale,
// occlusion, and the emissive colour (times KHR_materials_emissive_strength). The images
// they use go into mesh.images as their file bytes (PNG or JPEG), for the renderer to
// decode. A texture index that does not exist is refused with its place in `error`.
bool ReadGltfMaterials(const tinygltf::Model& model, Mesh& mesh, std::string& error);

}  // namespace hm
