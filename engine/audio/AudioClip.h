#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Asset.h"

namespace hm {

// A decoded sound: 16-bit PCM samples interleaved by channel (left, right, left, ...).
// Files load through Resources by path: ".wav" (PCM, 8 or 16 bits, mono or stereo) and
// ".ogg" (Vorbis). A clip is shared by every source that plays it and never changes.
class AudioClip : public Asset {
public:
    AudioClip() = default;
    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> data);

    // The file name without its folder and extension ("door_open").
    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    // Sample frames per second, Hz.
    int Frequency() const { return frequency_; }
    // Sample frames: one sample per channel each.
    int64_t Samples() const;
    // Seconds.
    double Length() const;
    const std::vector<int16_t>& Data() const { return data_; }

private:
    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<int16_t> data_;
};

}  // namespace hm
