#pragma once
// Sounds made in code for the audio tests, and a folder to put them in.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "support/engine/TestApp.h"

namespace hm::test {

// A sine tone, `seconds` long, at `hz`, peak `amplitude` of full scale, in every channel.
inline std::shared_ptr<AudioClip> Tone(double seconds, double hz, int channels = 1,
                                       int rate = 22050, double amplitude = 0.5) {
    const auto frames = static_cast<size_t>(std::llround(seconds * rate));
    std::vector<int16_t> data(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 *
                         std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c)
            data[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(v));
    }
    return std::make_shared<AudioClip>("tone", channels, rate, std::move(data));
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A data folder of its own, removed with the object.
struct TempData {
    std::filesystem::path dir = MakeTempDir("hm-audio");
    ~TempData() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Zero crossings per second of one channel over [begin, end) frames: twice the frequency of a tone.
inline double ToneFrequency(const std::vector<int16_t>& data, int channels, int channel, int rate,
                            size_t begin, size_t end) {
    int crossings = 0;
    for (size_t i = begin + 1; i < end; ++i) {
        const int16_t a =
            data[(i - 1) * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        const int16_t b = data[i * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        if ((a < 0) != (b < 0)) ++crossings;
    }
    return crossings / 2.0 / (static_cast<double>(end - begin) / rate);
}

}  // namespace hm::test
