#include "engine/render/Material.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Json.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Resources.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace hm {
namespace {

std::atomic<uint32_t> nextMaterialId{1};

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
        if (p.kind != Kind::Texture || !p.texture) continue;
        if (p.name == "_MainTex") return p.texture.get();
        if (!first) first = p.texture.get();
    }
    return first;
}

void Material::EnableKeyword(std::string_view keyword) {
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
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->Queue() : Shader::kQueueOpaque;
}

std::shared_ptr<Material> LoadMaterialFile(const std::filesystem::path& file, Resources& resources,
                                           std::string& error) {
    Json json;
    if (!ReadJsonFile(file, json, error)) return nullptr;
    if (!json.is_object()) {
        error = "expected a JSON object";
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    std::vector<std::string> problems;
    auto numbers = [](const Json& v, size_t n) {
        return v.is_array() && v.size() == n &&
               std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); });
    };
    for (const auto& [key, value] : json.items()) {
        if (key == "shader") {
            if (!value.is_string()) {
                problems.push_back("shader: expected a shader name");
                continue;
            }
            auto shader = Shader::Find(value.get<std::string>());
            if (!shader) problems.push_back("shader: no shader '" + value.get<std::string>() + "'");
            material->SetShader(std::move(shader));
        } else if (key == "floats" || key == "colors" || key == "vectors" || key == "textures") {
            if (!value.is_object()) {
                problems.push_back(key + ": expected an object of name: value");
                continue;
            }
            for (const auto& [name, v] : value.items()) {
                const std::string place = key + "." + name;
                if (key == "floats") {
                    if (v.is_number())
                        material->SetFloat(name, v.get<float>());
                    else
                        problems.push_back(place + ": expected a number");
                } else if (key == "colors" || key == "vectors") {
                    const bool rgb = key == "colors" && numbers(v, 3);
                    if (!numbers(v, 4) && !rgb) {
                        problems.push_back(place + (key == "colors" ? ": expected [r, g, b, a]"
                                                                    : ": expected [x, y, z, w]"));
                        continue;
                    }
                    const Vec4 x(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                 rgb ? 1.0f : v[3].get<float>());
                    if (key == "colors")
                        material->SetColor(name, Color{x.x, x.y, x.z, x.w});
                    else
                        material->SetVector(name, x);
                } else {
                    if (!v.is_string()) {
                        problems.push_back(place + ": expected a texture path");
                        continue;
                    }
                    std::string why;
                    auto texture = resources.Load<Texture>(v.get<std::string>(), &why);
                    if (!texture) problems.push_back(place + ": " + why);
                    material->SetTexture(name, std::move(texture));
                }
            }
        } else if (key == "keywords") {
            if (!value.is_array()) {
                problems.push_back("keywords: expected an array of names");
                continue;
            }
            for (const Json& k : value) {
                if (k.is_string())
                    material->EnableKeyword(k.get<std::string>());
                else
                    problems.push_back("keywords: expected names");
            }
        } else if (key == "renderQueue") {
            if (value.is_number_integer())
                material->SetRenderQueue(value.get<int>());
            else
                problems.push_back("renderQueue: expected a whole number");
        } else {
            problems.push_back(
                "unknown key '" + key +
                "' (expected shader, floats, colors, vectors, textures, keywords, renderQueue)");
        }
    }
    if (!json.contains("shader")) problems.push_back("shader: missing");
    if (!problems.empty()) {
        error.clear();
        for (const std::string& p : problems) error += (error.empty() ? "" : "; ") + p;
        return nullptr;
    }
    return material;
}

}  // namespace hm
