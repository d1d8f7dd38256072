/*
 * Builds one Standard material for each material of a mesh and caches the list on the mesh itself,
 * rebuilding it when the mesh's version has moved on. Building converts linear colours, decodes
 * the embedded images and shares them between materials, and turns to surface textures found by
 * material name when there is no base colour image to use.
 */
#include "engine/render/MeshMaterials.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Texture.h"

namespace hm {
namespace {

using MaterialList = std::vector<std::shared_ptr<Material>>;

// Linear to display-encoded; above 1 too (emission brighter than white).
float Encode(float c) {
    // The sRGB curve: a straight line near zero, then a power, so 0.5 becomes about 0.735.
    // Negative input takes the straight part and never reaches pow.
    if (c <= 0.0031308f) return c * 12.92f;
    return 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

Color EncodeColor(Vec3 c, float alpha) {
    return Color{Encode(c.x), Encode(c.y), Encode(c.z), alpha};
}

std::shared_ptr<Texture> Decode(const Mesh& mesh, int image,
                                std::vector<std::shared_ptr<Texture>>& done) {
    // An index outside the list means no image. `done` must have one entry per mesh image, as this
    // check covers both.
    if (image < 0 || static_cast<size_t>(image) >= mesh.images.size()) return nullptr;
    auto& slot = done[static_cast<size_t>(image)];
    if (slot) return slot;
    const auto& bytes = mesh.images[static_cast<size_t>(image)];
    auto t = std::make_shared<Texture>();
    // A failed decode leaves the slot empty, so another material using the same image tries again
    // and logs again.
    if (const Status decoded = DecodeImage(bytes.data(), bytes.size(), *t); !decoded) {
        Log::Error(mesh.AssetPath() + ": image " + std::to_string(image) + " " + decoded.Text());
        return nullptr;
    }
    t->repeat = true;
    slot = t;
    return t;
}

std::shared_ptr<Texture> Surface(Resources* resources, const std::string& name, const char* kind) {
    if (!resources || name.empty()) return nullptr;
    const std::string path = "textures/surfaces/" + name + "_" + kind;
    // Asking for the file first lets a surface lack a map: the result is null and no load is
    // attempted.
    if (!resources->Locate(path, {".png"})) return nullptr;
    return resources->Load<Texture>(path);
}

MaterialList Build(const Mesh& mesh, ShaderLibrary& shaders, Resources* resources) {
    MaterialList out;
    auto shader = shaders.Find("Standard");
    // The empty list is cached by Of as well, and stays until the mesh's version changes.
    if (!shader) return out;
    std::vector<std::shared_ptr<Texture>> decoded(mesh.images.size());
    for (const MeshMaterial& m : mesh.materials) {
        auto material = std::make_shared<Material>(shader);
        material->SetAssetPath(mesh.AssetPath() + "#" + m.name);
        material->SetColor("_Color", EncodeColor(Vec3(m.baseColor), m.baseColor.w));
        material->SetFloat("_Metallic", m.metallic);
        material->SetFloat("_Roughness", m.roughness);
        material->SetFloat("_OcclusionStrength", m.occlusionStrength);
        auto base = Decode(mesh, m.baseColorImage, decoded);
        auto normal = Decode(mesh, m.normalImage, decoded);
        auto orm = Decode(mesh, m.metallicRoughnessImage, decoded);
        // The lookup by name runs only without a base image, which includes one that failed to
        // decode.
        if (!base && (base = Surface(resources, m.name, "albedo"))) {
            // A named surface: its own colour and maps, the file's colour only as a tint
            // towards it (the file's colour is the surface's mean already).
            material->SetColor("_Color", Color{1, 1, 1, m.baseColor.w});
            if (!normal) normal = Surface(resources, m.name, "normal");
            if (!orm) {
                orm = Surface(resources, m.name, "orm");
                if (orm) {
                    // The file's factors give way to 1 only along with the surface's own map; a
                    // map from the mesh keeps the factors set above.
                    material->SetFloat("_Metallic", 1);
                    material->SetFloat("_Roughness", 1);
                }
            }
        }
        if (base) material->SetTexture("_MainTex", base);
        if (orm) material->SetTexture("_ORMMap", orm);
        if (normal) {
            material->SetTexture("_BumpMap", normal);
            material->SetFloat("_BumpScale", m.normalScale);
            material->EnableKeyword("_NORMALMAP");
        }
        if (m.emissive.x + m.emissive.y + m.emissive.z > 0) {
            material->SetColor("_EmissionColor", EncodeColor(m.emissive, 1));
            material->EnableKeyword("_EMISSION");
        }
        // One for each mesh material in the same order, so an index into one list fits the other.
        out.push_back(std::move(material));
    }
    return out;
}

}  // namespace

const MaterialList& MeshMaterials::Of(const Mesh& mesh, ShaderLibrary& shaders,
                                      Resources* resources) {
    auto* built = static_cast<MaterialList*>(mesh.renderMaterials.get());
    // The version is the whole cache key: a different library or Resources does not cause a
    // rebuild. A rebuild replaces the old list, so callers should not hold the returned reference
    // across a change to the mesh.
    if (!built || mesh.renderMaterialsVersion != mesh.Version()) {
        auto fresh = std::make_shared<MaterialList>(Build(mesh, shaders, resources));
        built = fresh.get();
        mesh.renderMaterials = std::move(fresh);
        mesh.renderMaterialsVersion = mesh.Version();
    }
    return *built;
}

}  // namespace hm
