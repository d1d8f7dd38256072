#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hm {

class Texture;

// Image files through stb: PNG and JPEG in, PNG or JPEG out. Pixels are RGBA8 with rows
// from the top, as Texture keeps them.
bool ReadImageFile(const std::filesystem::path& file, Texture& out, std::string& error);
bool DecodeImage(const uint8_t* data, size_t size, Texture& out, std::string& error);
// JPEG when the file name ends in .jpg or .jpeg (quality 92), PNG otherwise.
bool WriteImageFile(const std::filesystem::path& file, int width, int height,
                    const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace hm
