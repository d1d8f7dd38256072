// Sound files: WAV and Ogg Vorbis decoders, each given every input.
#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavFile.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes = hm::fuzz::Bytes(data, size);
    {
        hm::AudioClip clip;
        (void)hm::DecodeWav(bytes, "fuzz.wav", clip);
    }
    {
        hm::AudioClip clip;
        (void)hm::DecodeOgg(bytes, "fuzz.ogg", clip);
    }
    return 0;
}
