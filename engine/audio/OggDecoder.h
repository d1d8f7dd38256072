#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hm {

class AudioClip;

// Ogg Vorbis, decoded whole into 16-bit samples (stb_vorbis).
bool DecodeOgg(const std::vector<uint8_t>& bytes, const std::string& name, AudioClip& out,
               std::string& error);

}  // namespace hm
