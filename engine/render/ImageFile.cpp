#include "engine/render/ImageFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/core/Json.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Resources.h"
#include "engine/render/Texture.h"

namespace hm {
namespace {

std::string LowerExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// An image may have a side file "<image>.json" with {"filter": "point" | "bilinear",
// "repeat": bool, "border": [left, bottom, right, top]} (the border is for sprites).
bool ReadImageSettings(const std::filesystem::path& image, Texture& texture, Vec4* border,
                       std::string& error) {
    std::filesystem::path side = image;
    side += ".json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(side, ec)) return true;
    const Result<Json> read = ReadJsonFile(side);
    if (!read) {
        error = side.string() + ": " + read.status.Text();
        return false;
    }
    const Json& json = read.value;
    if (!json.is_object()) {
        error = side.string() + ": expected a JSON object";
        return false;
    }
    for (const auto& [key, value] : json.items()) {
        if (key == "filter" && value.is_string() && (value == "point" || value == "bilinear")) {
            texture.filter = value == "point" ? Texture::Filter::Point : Texture::Filter::Bilinear;
        } else if (key == "repeat" && value.is_boolean()) {
            texture.repeat = value.get<bool>();
        } else if (key == "border" && value.is_array() && value.size() == 4 &&
                   std::all_of(value.begin(), value.end(), [](const Json& v) {
                       return v.is_number() && std::isfinite(v.get<float>());
                   })) {
            if (border)
                *border = Vec4(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                               value[3].get<float>());
        } else {
            error = side.string() + ": '" + key +
                    "' is not one of filter (\"point\", \"bilinear\"), repeat (bool), border "
                    "([left, bottom, right, top])";
            return false;
        }
    }
    return true;
}

const bool kLoadersRegistered = [] {
    Resources::RegisterLoader(
        std::type_index(typeid(Texture)),
        Resources::Loader{
            {".png", ".jpg", ".jpeg"},
            [](const std::filesystem::path& file, LoadContext& ctx) -> std::shared_ptr<Asset> {
                auto texture = std::make_shared<Texture>();
                std::string error;
                if (!ReadImageFile(file, *texture, error) ||
                    !ReadImageSettings(file, *texture, nullptr, error)) {
                    ctx.Error(error);
                    return nullptr;
                }
                return texture;
            }});
    Resources::RegisterLoader(
        std::type_index(typeid(Sprite)),
        Resources::Loader{
            {".png", ".jpg", ".jpeg"},
            [](const std::filesystem::path& file, LoadContext& ctx) -> std::shared_ptr<Asset> {
                auto sprite = std::make_shared<Sprite>();
                sprite->texture = std::make_shared<Texture>();
                std::string error;
                if (!ReadImageFile(file, *sprite->texture, error) ||
                    !ReadImageSettings(file, *sprite->texture, &sprite->border, error)) {
                    ctx.Error(error);
                    return nullptr;
                }
                sprite->rect = Vec4(0, 0, sprite->texture->Width(), sprite->texture->Height());
                return sprite;
            }});
    return true;
}();

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, Texture& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4), stbi_image_free);
    if (!pixels) {
        error = std::string("not an image that can be read (") + stbi_failure_reason() + ")";
        return false;
    }
    out.Resize(w, h);
    std::memcpy(out.Pixels().data(), pixels.get(), out.Pixels().size());
    out.MarkChanged();
    return true;
}

bool ReadImageFile(const std::filesystem::path& file, Texture& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return DecodeImage(bytes.data(), bytes.size(), out, error);
}

bool WriteImageFile(const std::filesystem::path& file, int width, int height,
                    const std::vector<uint8_t>& rgba, std::string& error) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = file.string() + ": no pixels to write";
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::string ext = LowerExtension(file);
    const std::string name = file.string();
    int ok = 0;
    if (ext == ".jpg" || ext == ".jpeg") {
        ok = stbi_write_jpg(name.c_str(), width, height, 4, rgba.data(), 92);
    } else {
        ok = stbi_write_png(name.c_str(), width, height, 4, rgba.data(), width * 4);
    }
    if (!ok) {
        error = name + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace hm
