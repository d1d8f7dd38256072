/*
 * Fills a mesh's materials and images from a glTF model. Run goes through the materials in file
 * order, so a material's glTF index is also its index in mesh.materials if that list starts empty.
 * For each texture, Image goes from texture to image to a place in mesh.images. On failure the
 * materials and images already added stay in the mesh, so the caller should not use it after a
 * false result.
 */
#include "engine/mesh/GltfMaterials.h"

#include <tiny_gltf.h>

#include <map>

#include "engine/mesh/Mesh.h"

namespace hm {
namespace {

// Meant for one run: copied_ starts empty, so a second reader on the same mesh would add its
// images again.
class MaterialReader {
public:
    MaterialReader(const tinygltf::Model& model, Mesh& mesh) : model_(model), mesh_(mesh) {}

    bool Run(std::string& error) {
        for (size_t i = 0; i < model_.materials.size(); ++i) {
            const tinygltf::Material& m = model_.materials[i];
            const std::string place = "material " + std::to_string(i);
            MeshMaterial out;
            out.name = m.name;
            const auto& pbr = m.pbrMetallicRoughness;
            // A factor of any other length leaves the default of MeshMaterial in place.
            if (pbr.baseColorFactor.size() == 4)
                out.baseColor = Vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1],
                                     pbr.baseColorFactor[2], pbr.baseColorFactor[3]);
            out.metallic = static_cast<float>(pbr.metallicFactor);
            out.roughness = static_cast<float>(pbr.roughnessFactor);
            // Stays 1 without the extension, so the factor is used as it is. A factor of (1, 0.5,
            // 0) with strength 4 gives (4, 2, 0), so emissive may exceed 1.
            float strength = 1;
            if (auto it = m.extensions.find("KHR_materials_emissive_strength");
                it != m.extensions.end() && it->second.Has("emissiveStrength"))
                strength =
                    static_cast<float>(it->second.Get("emissiveStrength").GetNumberAsDouble());
            if (m.emissiveFactor.size() == 3)
                out.emissive =
                    Vec3(m.emissiveFactor[0], m.emissiveFactor[1], m.emissiveFactor[2]) * strength;
            out.normalScale = static_cast<float>(m.normalTexture.scale);
            out.occlusionStrength = static_cast<float>(m.occlusionTexture.strength);
            // The chain stops at the first texture that fails, so error holds that one's message,
            // and the material is added only once all four are resolved.
            if (!Image(pbr.baseColorTexture.index, place + " base colour", out.baseColorImage,
                       error) ||
                !Image(pbr.metallicRoughnessTexture.index, place + " metallic-roughness",
                       out.metallicRoughnessImage, error) ||
                !Image(m.normalTexture.index, place + " normal", out.normalImage, error) ||
                !Image(m.occlusionTexture.index, place + " occlusion", out.occlusionImage, error))
                return false;
            mesh_.materials.push_back(std::move(out));
        }
        return true;
    }

private:
    // The image of texture `texture` (-1: none), copied into the mesh once.
    bool Image(int texture, const std::string& place, int& out, std::string& error) {
        // Set first, so an absent texture, which is no error, leaves -1 for "no image".
        out = -1;
        if (texture < 0) return true;
        if (static_cast<size_t>(texture) >= model_.textures.size()) {
            error = place + " texture " + std::to_string(texture) + " does not exist";
            return false;
        }
        const int source = model_.textures[static_cast<size_t>(texture)].source;
        if (source < 0 || static_cast<size_t>(source) >= model_.images.size()) {
            error = place + " texture " + std::to_string(texture) + ": image " +
                    std::to_string(source) + " does not exist";
            return false;
        }
        // Keyed by image, not texture: if textures 0 and 3 both use image 2, the first copies it
        // and the second gets the same index.
        auto it = copied_.find(source);
        if (it == copied_.end()) {
            const auto& bytes = model_.images[static_cast<size_t>(source)].image;
            mesh_.images.emplace_back(bytes.begin(), bytes.end());
            it = copied_.emplace(source, static_cast<int>(mesh_.images.size() - 1)).first;
        }
        out = it->second;
        return true;
    }

    const tinygltf::Model& model_;
    Mesh& mesh_;
    // From an image's index in the glTF model to its index in mesh_.images.
    std::map<int, int> copied_;
};

}  // namespace

bool ReadGltfMaterials(const tinygltf::Model& model, Mesh& mesh, std::string& error) {
    return MaterialReader(model, mesh).Run(error);
}

}  // namespace hm
