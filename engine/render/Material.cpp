/*
 * Holds a shader with named parameter values and keywords, and builds such materials from JSON
 * files. Value setters go through Slot, which finds or adds the entry and raises the version;
 * getters go through FindProperty and fall back when the entry is absent or of an unsuitable kind.
 * The loader reads the file into a plain record, resolves the shader and textures it names, and
 * applies the rest through the same setters.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "engine/core/Json.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeBuilder.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Texture.h"

namespace hm {
namespace {

// Atomic, so materials made on different threads still get distinct ids.
std::atomic<uint32_t> nextMaterialId{1};

// The file as written; the loader then finds the shader and the textures it names.
struct MaterialFile {
    std::string shader;
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, Vec4> vectors;
    std::map<std::string, std::string> textures;
    std::vector<std::string> keywords;
    int renderQueue = -1;

    static void Reflect(TypeBuilder<MaterialFile>& type) {
        type.Describe("A shader and values for its parameters.").FileRecord("Materials", true);
        type.Field("shader", &MaterialFile::shader, "The shader's name (\"Standard\")").Required();
        type.Field("floats", &MaterialFile::floats, "Float parameters by uniform name");
        type.Field("colors", &MaterialFile::colors, "Colour parameters, [r, g, b] or [r, g, b, a]");
        type.Field("vectors", &MaterialFile::vectors, "Vector parameters, [x, y, z, w]");
        type.Field("textures", &MaterialFile::textures, "Texture paths by uniform name");
        type.Field("keywords", &MaterialFile::keywords, "Shader keywords to enable");
        type.Field("renderQueue", &MaterialFile::renderQueue,
                   "Draw order; left out, the shader's queue (2000 opaque, 3000 transparent)");
    }
};
HM_REGISTER_TYPE_AS(MaterialFile, "Material")

const bool kLoaderRegistered = [] {
    Resources::RegisterLoader(std::type_index(typeid(Material)),
                              Resources::Loader{{".json"}, LoadMaterialFile});
    return true;
}();

}  // namespace

Material::Material() : id_(nextMaterialId++) {}

Material::Material(std::shared_ptr<Shader> shader) : Material() {
    shader_ = std::move(shader);
}

std::shared_ptr<Material> Material::Clone() const {
    // The copy takes a new id and starts again at version 1, so versions can be compared only
    // within one material. The shader and textures are shared with the original, not duplicated.
    auto copy = std::make_shared<Material>(shader_);
    copy->properties_ = properties_;
    copy->keywords_ = keywords_;
    copy->renderQueue_ = renderQueue_;
    copy->SetAssetPath(AssetPath());
    return copy;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    shader_ = std::move(shader);
    ++version_;
}

// Raises the version before the caller writes, so setting an equal value counts as a change too. A
// name has one entry: setting it as another kind converts that entry, and a texture pointer left
// from before is no longer returned by GetTexture. The reference points into the vector, so it
// must be used before another entry is added.
Material::Property& Material::Slot(std::string_view name, Kind kind) {
    ++version_;
    for (Property& p : properties_) {
        if (p.name == name) {
            p.kind = kind;
            return p;
        }
    }
    properties_.push_back(Property{std::string(name), kind, Vec4(0, 0, 0, 0), nullptr});
    return properties_.back();
}

const Material::Property* Material::FindProperty(std::string_view name) const {
    for (const Property& p : properties_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

void Material::SetFloat(std::string_view name, float value) {
    Slot(name, Kind::Float).value = Vec4(value, 0, 0, 0);
}
void Material::SetColor(std::string_view name, Color c) {
    Slot(name, Kind::Color).value = Vec4(c.r, c.g, c.b, c.a);
}
void Material::SetVector(std::string_view name, Vec4 value) {
    Slot(name, Kind::Vector).value = value;
}
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    Slot(name, Kind::Texture).texture = std::move(texture);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const Property* p = FindProperty(name);
    // Floats, colours and vectors share one Vec4 and can be read as one another: a colour of (0.2,
    // 0.5, 1, 1) read as a float gives 0.2.
    return p && p->kind != Kind::Texture ? p->value.x : fallback;
}

Color Material::GetColor(std::string_view name, Color fallback) const {
    const Property* p = FindProperty(name);
    if (!p || p->kind == Kind::Texture) return fallback;
    return Color{p->value.x, p->value.y, p->value.z, p->value.w};
}

Vec4 Material::GetVector(std::string_view name, Vec4 fallback) const {
    const Property* p = FindProperty(name);
    return p && p->kind != Kind::Texture ? p->value : fallback;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const Property* p = FindProperty(name);
    return p && p->kind == Kind::Texture ? p->texture : nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    return FindProperty(name) != nullptr;
}

const Texture* Material::MainTexture() const {
    const Texture* first = nullptr;
    for (const Property& p : properties_) {
        // Entries whose texture is null are passed over, even one named "_MainTex", so the
        // fallback is the first usable texture in the order the names were first set.
        if (p.kind != Kind::Texture || !p.texture) continue;
        if (p.name == "_MainTex") return p.texture.get();
        if (!first) first = p.texture.get();
    }
    return first;
}

void Material::EnableKeyword(std::string_view keyword) {
    // Unlike the value setters, this raises the version only when the set really changes.
    if (keywords_.emplace(keyword).second) ++version_;
}

void Material::DisableKeyword(std::string_view keyword) {
    if (auto it = keywords_.find(keyword); it != keywords_.end()) {
        keywords_.erase(it);
        ++version_;
    }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.count(keyword) > 0;
}

int Material::RenderQueue() const {
    // Negative means unset, so 0 remains a queue that can be chosen.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->Queue() : Shader::kQueueOpaque;
}

std::shared_ptr<Material> LoadMaterialFile(const std::filesystem::path& file, LoadContext& ctx) {
    Json json;
    MaterialFile data;
    if (!ReadJsonFile(file, json, ctx) || !ReadFileRecord(json, data, ctx)) return nullptr;
    // The context may already hold errors from elsewhere; comparing with this count makes only
    // those added below fail the load.
    const size_t before = ctx.Errors().size();
    auto material = std::make_shared<Material>();
    {
        RecordPlace place(ctx, "", "Material", "shader");
        auto shader = ctx.resources ? ShaderLibrary::Of(*ctx.resources).Find(data.shader) : nullptr;
        // Loading goes on without a shader so that mistakes in the textures are reported in the
        // same pass; the check at the end still returns null.
        if (!shader) ctx.Error("no shader '" + data.shader + "'");
        material->SetShader(std::move(shader));
    }
    // A name listed in several sections keeps the last one applied, in the order colours, floats,
    // textures, vectors: a name under both "colors" and "vectors" ends up a vector.
    for (const auto& [name, c] : data.colors) material->SetColor(name, c);
    for (const auto& [name, f] : data.floats) material->SetFloat(name, f);
    for (const std::string& k : data.keywords) material->EnableKeyword(k);
    if (json.contains("renderQueue")) material->SetRenderQueue(data.renderQueue);
    // The map iterates in name order, so for names used in one section only, a file without
    // "_MainTex" gets its alphabetically first texture from MainTexture.
    for (const auto& [name, path] : data.textures) {
        RecordPlace place(ctx, "", "Material", "textures." + name);
        Status why;
        auto texture = ctx.resources ? ctx.resources->Load<Texture>(path, &why) : nullptr;
        // `why` is still Ok when there was no Resources to ask, and that selects the general
        // message.
        if (!texture) ctx.Error(why.Ok() ? "textures cannot be loaded here" : why.Text());
        material->SetTexture(name, std::move(texture));
    }
    for (const auto& [name, v] : data.vectors) material->SetVector(name, v);
    // A normal map is read only with its keyword; naming the map is enough.
    if (data.textures.count("_BumpMap")) material->EnableKeyword("_NORMALMAP");
    if (ctx.Errors().size() != before) return nullptr;
    return material;
}

}  // namespace hm
