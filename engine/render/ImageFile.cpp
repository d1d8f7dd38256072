/*
 * Turns PNG and JPEG data into textures and sprites, and writes RGBA8 pixels back out. Static
 * initialisation registers one loader for Texture and one for Sprite; both decode the image first,
 * then lay the settings of its optional side file over the result. Reading from a file and from
 * memory share one decoding path. Failures travel up as a Status to the loaders, which report them
 * to the load context and return null.
 */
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
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeBuilder.h"
#include "engine/render/Texture.h"

namespace hm {

template <>
struct EnumNames<Texture::Filter> {
    static constexpr const char* kNames[] = {"point", "bilinear"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 2;
};

namespace {

std::string LowerExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can give for bytes outside ASCII.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The side file "<image>.json" of an image, as the codec reads it; a field left out keeps
// the texture's own value.
struct TextureSettings {
    Texture::Filter filter = Texture::Filter::Bilinear;
    bool repeat = false;
    Vec4 border{0, 0, 0, 0};

    static void Reflect(TypeBuilder<TextureSettings>& type) {
        type.Describe("Settings of an image, in a side file beside it (textures/x.png.json).")
            .FileRecord("Textures", true);
        type.Field("filter", &TextureSettings::filter, "point or bilinear (the default)");
        type.Field("repeat", &TextureSettings::repeat,
                   "Tiles beyond the edges instead of holding them (default false)");
        type.Field("border", &TextureSettings::border,
                   "Sprites: [left, bottom, right, top] in pixels that nine-slicing keeps");
    }
};
HM_REGISTER_TYPE_AS(TextureSettings, "TextureSettings")

// Applies the image's side file when it has one; false after reporting its mistakes,
// named "<image>.json: TextureSettings.field: ...".
bool ReadImageSettings(const std::filesystem::path& image, Texture& texture, Vec4* border,
                       LoadContext& ctx) {
    std::filesystem::path side = image;
    // Appends to the whole name instead of replacing the extension, so wall.png looks for
    // wall.png.json and a wall.jpg beside it keeps settings of its own.
    side += ".json";
    std::error_code ec;
    // With the error code this does not throw; a path that cannot be examined counts as having no
    // settings.
    if (!std::filesystem::is_regular_file(side, ec)) return true;
    LoadPlace named(ctx.file, ctx.file + ".json");
    Json json;
    TextureSettings settings{texture.filter, texture.repeat, border ? *border : Vec4(0, 0, 0, 0)};
    // The texture and the border are assigned only after both reads succeed, so a faulty side file
    // leaves them as they were.
    if (!ReadJsonFile(side, json, ctx) || !ReadFileRecord(json, settings, ctx)) return false;
    texture.filter = settings.filter;
    texture.repeat = settings.repeat;
    // A plain texture load passes no border, so one written in its side file is read but goes no
    // further.
    if (border) *border = settings.border;
    return true;
}

// The constant exists for the side effect of its initialiser. Both loaders list the same
// extensions and differ by the type index they are registered under.
const bool kLoadersRegistered = [] {
    Resources::RegisterLoader(
        std::type_index(typeid(Texture)),
        Resources::Loader{
            {".png", ".jpg", ".jpeg"},
            [](const std::filesystem::path& file, LoadContext& ctx) -> std::shared_ptr<Asset> {
                auto texture = std::make_shared<Texture>();
                if (const Status read = ReadImageFile(file, *texture); !read) {
                    ctx.Error(read.Text());
                    return nullptr;
                }
                if (!ReadImageSettings(file, *texture, nullptr, ctx)) return nullptr;
                return texture;
            }});
    Resources::RegisterLoader(
        std::type_index(typeid(Sprite)),
        Resources::Loader{
            {".png", ".jpg", ".jpeg"},
            [](const std::filesystem::path& file, LoadContext& ctx) -> std::shared_ptr<Asset> {
                auto sprite = std::make_shared<Sprite>();
                sprite->texture = std::make_shared<Texture>();
                if (const Status read = ReadImageFile(file, *sprite->texture); !read) {
                    ctx.Error(read.Text());
                    return nullptr;
                }
                if (!ReadImageSettings(file, *sprite->texture, &sprite->border, ctx))
                    return nullptr;
                // Set last because the size is known only after decoding: an image of 64 by 32
                // gives (0, 0, 64, 32), the whole picture.
                sprite->rect = Vec4(0, 0, sprite->texture->Width(), sprite->texture->Height());
                return sprite;
            }});
    return true;
}();

}  // namespace

Status DecodeImage(const uint8_t* data, size_t size, Texture& out) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand every image to RGBA, while `channels` receives the file's own
    // count. The deleter hands the buffer back to stb on each way out.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4), stbi_image_free);
    if (!pixels) {
        return Status::Failure(std::string("not an image that can be read (") +
                               stbi_failure_reason() + ")");
    }
    out.Resize(w, h);
    // Resize has to come first, as it sizes the buffer being filled. The copy length is the
    // texture's own, which must equal the w * h * 4 bytes stb returned: 24 for a 2 by 3 image.
    std::memcpy(out.Pixels().data(), pixels.get(), out.Pixels().size());
    out.MarkChanged();
    return {};
}

Status ReadImageFile(const std::filesystem::path& file, Texture& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Status::Failure("cannot be read");
    }
    // The parentheses around the first iterator keep the line from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return DecodeImage(bytes.data(), bytes.size(), out);
}

Status WriteImageFile(const std::filesystem::path& file, int width, int height,
                      const std::vector<uint8_t>& rgba) {
    // The casts come before the product so it is computed in size_t, not int. An image of 100 by
    // 50 needs 20000 bytes; a longer buffer is accepted and its tail ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return Status::Failure(file.string() + ": no pixels to write");
    }
    std::error_code ec;
    // A failure here is not reported at once; it shows when stb cannot open the file below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::string ext = LowerExtension(file);
    const std::string name = file.string();
    int ok = 0;
    if (ext == ".jpg" || ext == ".jpeg") {
        ok = stbi_write_jpg(name.c_str(), width, height, 4, rgba.data(), 92);
    } else {
        // The last argument is the distance in bytes between row starts: four per pixel, with no
        // padding.
        ok = stbi_write_png(name.c_str(), width, height, 4, rgba.data(), width * 4);
    }
    if (!ok) {
        return Status::Failure(name + ": cannot be written");
    }
    return {};
}

}  // namespace hm
