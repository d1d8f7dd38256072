#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Asset.h"

namespace hm {

class Shader;
class Texture;

// A shader with values for its named parameters and its keywords. Loaded from
// data/materials/<name>.json (see docs/engine/render.md); a renderer that changes its
// material works on its own copy (MeshRenderer::GetMaterial).
class Material : public Asset {
public:
    enum class Kind { Float, Color, Vector, Texture };
    struct Property {
        std::string name;  // the uniform's name in the shader ("_Color", "_MainTex")
        Kind kind = Kind::Float;
        Vec4 value{0, 0, 0, 0};
        std::shared_ptr<Texture> texture;
    };

    Material();
    explicit Material(std::shared_ptr<Shader> shader);
    // A copy with the same values, free to change without touching this one.
    std::shared_ptr<Material> Clone() const;

    const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);

    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, Color value);
    void SetVector(std::string_view name, Vec4 value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    float GetFloat(std::string_view name, float fallback = 0) const;
    Color GetColor(std::string_view name, Color fallback = {1, 1, 1, 1}) const;
    Vec4 GetVector(std::string_view name, Vec4 fallback = {0, 0, 0, 0}) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const;
    const std::vector<Property>& Properties() const { return properties_; }
    // The texture that orders draws: "_MainTex", else the first texture.
    const Texture* MainTexture() const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& Keywords() const { return keywords_; }

    // The shader's queue unless set (2000 opaque, 3000 transparent: drawn back to front).
    int RenderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    // Grows with every change (the GPU back end re-sends the values).
    uint64_t Version() const { return version_; }
    uint32_t Id() const { return id_; }

private:
    Property& Slot(std::string_view name, Kind kind);
    const Property* FindProperty(std::string_view name) const;

    std::shared_ptr<Shader> shader_;
    std::vector<Property> properties_;
    std::set<std::string, std::less<>> keywords_;
    int renderQueue_ = -1;
    uint64_t version_ = 1;
    uint32_t id_ = 0;
};

// Reads a material file: {"shader": "Standard", "floats": {"_Glossiness": 0.5},
// "colors": {"_Color": [1, 0, 0, 1]}, "vectors": {...}, "textures": {"_MainTex":
// "textures/wall"}, "keywords": ["_EMISSION"], "renderQueue": 3000} (its fields are those
// of the "Material" record in docs/formats.md). Every mistake goes to ctx.
class LoadContext;
std::shared_ptr<Material> LoadMaterialFile(const std::filesystem::path& file, LoadContext& ctx);

}  // namespace hm
