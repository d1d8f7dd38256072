#pragma once
// What every fuzz target shares: the input as text or bytes, and a scratch file for the
// readers that take a path.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hm::fuzz {

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) {
    return std::vector<uint8_t>(data, data + size);
}

// A folder of this process's own under the temporary folder, made once.
std::filesystem::path ScratchFolder();
// Writes the input to `name` in the scratch folder and returns its path.
std::filesystem::path WriteScratch(const std::string& name, const uint8_t* data, size_t size);

}  // namespace hm::fuzz
