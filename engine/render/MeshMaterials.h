#pragma once
#include <memory>
#include <vector>

namespace hm {

class Material;
class Mesh;
class Resources;
class ShaderLibrary;

// The Standard materials made from a mesh asset's own materials (Mesh::materials), once
// per mesh and shared by every renderer that shows it, so they batch like any other.
// Colours become display-encoded as material files write them; the file's textures are
// decoded from Mesh::images. A material without a base colour texture whose name is a
// surface of textures/surfaces/ (there is a "<name>_albedo" image) wears that surface's
// maps, tinted by nothing, with its roughness and metalness maps as they are.
class MeshMaterials {
public:
    static const std::vector<std::shared_ptr<Material>>& Of(const Mesh& mesh,
                                                            ShaderLibrary& shaders,
                                                            Resources* resources);
};

}  // namespace hm
