/*
 * Turns .wav and .ogg files into AudioClip assets: a loader registered during static
 * initialisation reads the whole file, picks a decoder by extension and lets it fill the clip,
 * while the clip's methods work out its length from the stored samples.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavFile.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"

namespace hm {
namespace {

std::shared_ptr<Asset> LoadClip(const std::filesystem::path& file, LoadContext& ctx) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ctx.Error("cannot be read");
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::string ext = file.extension().string();
    // Lower case lets "DOOR.OGG" reach the Vorbis decoder; any other extension goes to DecodeWav.
    // The unsigned char parameter matters because std::tolower is undefined for most negative
    // values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto clip = std::make_shared<AudioClip>();
    const std::string name = file.stem().string();
    const Status decoded =
        ext == ".ogg" ? DecodeOgg(bytes, name, *clip) : DecodeWav(bytes, name, *clip);
    if (!decoded) {
        ctx.Error(decoded.Text());
        return nullptr;
    }
    return clip;
}

const bool kClipLoader = [] {
    Resources::RegisterLoader(std::type_index(typeid(AudioClip)),
                              Resources::Loader{{".wav", ".ogg"}, &LoadClip});
    return true;
}();

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> data)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(data)) {}

// Six stored values in stereo make 3 frames; zero channels give 0 instead of a division by zero.
int64_t AudioClip::Samples() const {
    return channels_ > 0 ? static_cast<int64_t>(data_.size()) / channels_ : 0;
}

double AudioClip::Length() const {
    return frequency_ > 0 ? static_cast<double>(Samples()) / frequency_ : 0.0;
}

}  // namespace hm
