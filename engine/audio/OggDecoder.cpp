/*
 * Passes a complete Ogg Vorbis file to stb_vorbis, checks what comes back and copies the samples
 * into a clip. The clip is assigned only on success, so after a failure the caller's clip is as it
 * was.
 */
#include "engine/audio/OggDecoder.h"

#include <cstdlib>
#include <limits>

#include "engine/audio/AudioClip.h"

// libstb ships the decoder compiled; the header only declares it.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace hm {

Status DecodeOgg(const std::vector<uint8_t>& bytes, const std::string& name, AudioClip& out) {
    // The decoder takes its length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return Status::Failure("the file is too large");
    }
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                &channels, &rate, &decoded);
    if (frames <= 0 || !decoded) {
        std::free(decoded);
        return Status::Failure(frames == 0 ? "no samples" : "not a readable Ogg Vorbis file");
    }
    if (channels != 1 && channels != 2) {
        std::free(decoded);
        return Status::Failure(std::to_string(channels) +
                               " channels are not supported (mono or stereo)");
    }
    // Frames count one sample per channel: 1000 stereo frames are 2000 values here.
    std::vector<int16_t> pcm(decoded, decoded + static_cast<size_t>(frames) * channels);
    std::free(decoded);
    out = AudioClip(name, channels, rate, std::move(pcm));
    return {};
}

}  // namespace hm
