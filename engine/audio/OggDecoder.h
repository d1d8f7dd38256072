#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Status.h"

namespace hm {

class AudioClip;

// Ogg Vorbis, decoded whole into 16-bit samples (stb_vorbis).
Status DecodeOgg(const std::vector<uint8_t>& bytes, const std::string& name, AudioClip& out);

}  // namespace hm
