#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Status.h"

namespace hm {

class AudioClip;

// RIFF WAVE files: PCM with 8 or 16 bits per sample, one or two channels. 8-bit samples
// are widened to 16 bits. Fails with a reason ("no 'fmt ' chunk", "24-bit samples are not
// supported") on anything else or on a damaged file; the caller names the file.
Status DecodeWav(const std::vector<uint8_t>& bytes, const std::string& name, AudioClip& out);
// 16-bit PCM; for tests and the sound generator tool.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

}  // namespace hm
