/*
 * Reads WAV bytes into 16-bit clips and writes clips back as WAV bytes. Decoding walks the chunks
 * once, noting the format and where the samples lie, and checks the format only after the walk, so
 * the two chunks may come in either order. Samples are converted last, and the output clip is
 * assigned only on success. Encoding writes a fixed 44-byte header followed by the samples.
 */
#include "engine/audio/WavFile.h"

#include <cstring>

#include "engine/audio/AudioClip.h"

namespace hm {
namespace {

// WAV numbers are little-endian; building them byte by byte works on any host and at any
// alignment.
uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
    // Each byte is widened before its shift, because a high byte shifted by 24 would not fit a
    // signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xfffe;

}  // namespace

Status DecodeWav(const std::vector<uint8_t>& bytes, const std::string& name, AudioClip& out) {
    const size_t size = bytes.size();
    const uint8_t* data = bytes.data();
    // The size check comes first, since the tags are read from the first 12 bytes. The length
    // stored in the header is not consulted.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        return Status::Failure("not a WAV file (no RIFF/WAVE header)");
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t frequency = 0;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    // Chunks follow the header, each padded to an even length.
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const uint32_t length = Read32(chunk + 4);
        const size_t body = pos + 8;
        // Subtracting cannot wrap, as the loop condition ensures body <= size, whereas adding
        // length to body could on a 32-bit size_t.
        if (length > size - body) {
            return Status::Failure("the '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                                   "' chunk runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) {
                return Status::Failure("the 'fmt ' chunk is too short");
            }
            format = Read16(data + body);
            channels = Read16(data + body + 2);
            frequency = Read32(data + body + 4);
            blockAlign = Read16(data + body + 12);
            bits = Read16(data + body + 14);
            // WAVE_FORMAT_EXTENSIBLE carries the real format code in its sub-format GUID.
            if (format == kFormatExtensible && length >= 26) format = Read16(data + body + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Only remembered here, as the format may not be known yet. If the chunk occurs twice,
            // the later one counts.
            samples = data + body;
            sampleBytes = length;
        }
        // A 5-byte chunk takes up 6 bytes. If the final pad byte is absent, pos passes the end and
        // the loop stops.
        pos = body + length + (length & 1u);
    }
    if (!haveFormat) {
        return Status::Failure("no 'fmt ' chunk");
    }
    if (format != kFormatPcm) {
        return Status::Failure("format code " + std::to_string(format) +
                               " is not PCM; only PCM WAV is supported");
    }
    if (bits != 8 && bits != 16) {
        return Status::Failure(std::to_string(bits) + "-bit samples are not supported (8 or 16)");
    }
    if (channels != 1 && channels != 2) {
        return Status::Failure(std::to_string(channels) +
                               " channels are not supported (mono or stereo)");
    }
    // 16-bit stereo must have a block of 2 * 16 / 8 = 4 bytes. The match also rules out a zero
    // divisor below.
    if (frequency == 0 || blockAlign != channels * bits / 8) {
        return Status::Failure("the 'fmt ' chunk is inconsistent (rate " +
                               std::to_string(frequency) + ", block " + std::to_string(blockAlign) +
                               ")");
    }
    if (!samples) {
        return Status::Failure("no 'data' chunk");
    }
    // An incomplete last frame is dropped: 10 bytes in blocks of 4 give 2 frames.
    const size_t frames = sampleBytes / blockAlign;
    if (frames == 0) {
        return Status::Failure("no samples");
    }
    std::vector<int16_t> pcm(frames * channels);
    for (size_t i = 0; i < pcm.size(); ++i) {
        if (bits == 8) {
            // Unsigned, centred on 128.
            pcm[i] = static_cast<int16_t>((static_cast<int>(samples[i]) - 128) * 256);
        } else {
            pcm[i] = static_cast<int16_t>(Read16(samples + 2 * i));
        }
    }
    out = AudioClip(name, channels, static_cast<int>(frequency), std::move(pcm));
    return {};
}

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
    const uint32_t channels = static_cast<uint32_t>(clip.Channels());
    const uint32_t rate = static_cast<uint32_t>(clip.Frequency());
    const uint32_t dataBytes = static_cast<uint32_t>(clip.Data().size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, channels);
    Put32(out, rate);
    // Bytes per second: 44100 Hz in stereo gives 176400.
    Put32(out, rate * channels * 2);
    Put16(out, channels * 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : clip.Data()) Put16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace hm
