#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Status.h"

namespace hm {

class Texture;

// Image files through stb: PNG and JPEG in, PNG or JPEG out. Pixels are RGBA8 with rows
// from the top, as Texture keeps them.
// A failure is one error; the reader's names no file (the caller's place does), the
// writer's names the file.
Status ReadImageFile(const std::filesystem::path& file, Texture& out);
Status DecodeImage(const uint8_t* data, size_t size, Texture& out);
// JPEG when the file name ends in .jpg or .jpeg (quality 92), PNG otherwise.
Status WriteImageFile(const std::filesystem::path& file, int width, int height,
                      const std::vector<uint8_t>& rgba);

}  // namespace hm
