/*
 * Checks that sounds are decoded from WAV and Ogg bytes, encoded back to WAV, and loaded by path.
 * WavBuilder lays out a file from plain fields, so a test can spoil one of them and look for the
 * reason in the status that DecodeWav returns; an empty status text means success. The loader
 * tests write files into a temporary data folder first and then ask Resources for them by a path
 * without extension.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace hm {
namespace {

// A WAV file put together byte by byte, independently of EncodeWav.
struct WavBuilder {
    // The defaults describe 16-bit mono PCM, so a builder needs only samples to give a file that
    // decodes.
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    // These are the raw bytes of the data chunk, not sample values: 16-bit samples go in low byte
    // first, with the channels interleaved.
    std::vector<uint8_t> samples;
    bool withFmt = true;
    bool withData = true;
    int64_t dataSizeDelta = 0;  // declares more (or fewer) bytes than follow

    // The body is put together first because the RIFF header in front of it has to state its size.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> body;
        // WAV numbers are little-endian: 1000, or 0x03e8, goes out as e8 03. The 32-bit form
        // follows the same rule by writing its low half first.
        auto put16 = [&](uint32_t v) {
            body.push_back(static_cast<uint8_t>(v));
            body.push_back(static_cast<uint8_t>(v >> 8));
        };
        auto put32 = [&](uint32_t v) {
            put16(v & 0xffff);
            put16(v >> 16);
        };
        auto tag = [&](const char* t) {
            for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(t[i]));
        };
        tag("WAVE");
        // An unknown chunk of odd length first: readers must skip it and its pad byte.
        tag("LIST");
        // The size says 3 while four bytes follow. RIFF chunks start at even offsets, and the pad
        // byte that ensures this is not counted in the size.
        put32(3);
        for (char b : {'a', 'b', 'c', '\0'}) body.push_back(static_cast<uint8_t>(b));
        if (withFmt) {
            tag("fmt ");
            // The fields below take 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
            put32(16);
            put16(format);
            put16(channels);
            put32(rate);
            // This is the number of bytes per second, and the next field is the number of bytes
            // per frame: 8000 Hz, mono, 16 bits give 16000 and 2.
            put32(rate * channels * bits / 8);
            put16(static_cast<uint32_t>(channels * bits / 8));
            put16(bits);
        }
        if (withData) {
            tag("data");
            // The sum is made in signed 64 bits so that a negative delta can lower the declared
            // size. With four sample bytes and a delta of 1000 the chunk claims 1004.
            put32(static_cast<uint32_t>(static_cast<int64_t>(samples.size()) + dataSizeDelta));
            body.insert(body.end(), samples.begin(), samples.end());
        }
        std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
        // The RIFF size counts what follows the size field, including the "WAVE" tag, but not the
        // eight bytes of the header itself.
        const uint32_t size = static_cast<uint32_t>(body.size());
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(size >> (8 * i)));
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }
};

TEST(WavFile, DecodesEightAndSixteenBitMonoAndStereo) {
    WavBuilder eight;
    eight.bits = 8;
    eight.rate = 11025;
    // Eight-bit WAV samples are unsigned around 0x80. Each becomes (value - 128) * 256, so 0xff
    // gives 32512 and 0x40 gives -16384.
    eight.samples = {0x80, 0xff, 0x00, 0x40};  // silence, top, bottom, half down
    AudioClip clip;
    ASSERT_EQ(DecodeWav(eight.Bytes(), "blip", clip).Text(), "");
    EXPECT_EQ(clip.Name(), "blip");
    EXPECT_EQ(clip.Channels(), 1);
    EXPECT_EQ(clip.Frequency(), 11025);
    EXPECT_EQ(clip.Samples(), 4);
    EXPECT_DOUBLE_EQ(clip.Length(), 4.0 / 11025);
    EXPECT_EQ(clip.Data(), (std::vector<int16_t>{0, 127 * 256, -32768, -64 * 256}));

    WavBuilder stereo;
    stereo.channels = 2;
    stereo.rate = 48000;
    // Frames (1000, -1000) and (-32768, 32767), little-endian.
    stereo.samples = {0xe8, 0x03, 0x18, 0xfc, 0x00, 0x80, 0xff, 0x7f};
    // The clip that held the 8-bit sound is used again, so decoding has to replace its old
    // contents and not add to them.
    ASSERT_EQ(DecodeWav(stereo.Bytes(), "pair", clip).Text(), "");
    EXPECT_EQ(clip.Channels(), 2);
    // Samples are counted per channel: eight bytes are four 16-bit values, which make two stereo
    // frames.
    EXPECT_EQ(clip.Samples(), 2);
    EXPECT_EQ(clip.Data(), (std::vector<int16_t>{1000, -1000, -32768, 32767}));
}

// The data is compared exactly, since a 16-bit PCM file loses nothing of 16-bit samples.
TEST(WavFile, EncodedClipsReadBackUnchanged) {
    auto tone = test::Tone(0.05, 300, 2, 16000);
    AudioClip back;
    ASSERT_EQ(DecodeWav(EncodeWav(*tone), "tone", back).Text(), "");
    EXPECT_EQ(back.Channels(), 2);
    EXPECT_EQ(back.Frequency(), 16000);
    EXPECT_EQ(back.Data(), tone->Data());
}

TEST(WavFile, RefusesDamagedAndUnsupportedFilesWithAReason) {
    struct Case {
        const char* what;
        std::function<void(WavBuilder&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"compressed", [](WavBuilder& w) { w.format = 2; }, "not PCM"},
        {"24-bit", [](WavBuilder& w) { w.bits = 24; }, "24-bit samples are not supported"},
        {"six channels", [](WavBuilder& w) { w.channels = 6; }, "6 channels are not supported"},
        {"no format", [](WavBuilder& w) { w.withFmt = false; }, "no 'fmt ' chunk"},
        {"no data", [](WavBuilder& w) { w.withData = false; }, "no 'data' chunk"},
        {"cut short", [](WavBuilder& w) { w.dataSizeDelta = 1000; }, "runs past the end"},
        {"empty", [](WavBuilder& w) { w.samples.clear(); }, "no samples"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh builder with two valid frames, so the one thing spoiled is
        // the only cause for refusal.
        WavBuilder w;
        w.samples = {1, 2, 3, 4};
        c.spoil(w);
        AudioClip clip;
        const std::string error = DecodeWav(w.Bytes(), "x", clip).Text();
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    AudioClip clip;
    // The bytes are as many as a RIFF header with its "WAVE" tag takes, but they begin with the
    // tag of an Ogg file.
    const std::string error =
        DecodeWav({'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "x", clip).Text();
    EXPECT_NE(error.find("not a WAV file"), std::string::npos) << error;
}

TEST(AudioClipLoader, LoadsByPathAndReportsABrokenFileOnceByName) {
    test::TempData data;
    test::WriteBytes(data.dir / "audio/door.wav", EncodeWav(*test::Tone(0.25, 440)));
    // The header is well formed, with a size of 4 for the "WAVE" tag alone, so reading gets past
    // it and fails for want of a format.
    test::WriteBytes(data.dir / "audio/broken.wav",
                     {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    Resources resources(data.dir);

    auto door = resources.Load<AudioClip>("audio/door");
    ASSERT_TRUE(door);
    EXPECT_EQ(door->Name(), "door");
    EXPECT_EQ(door->AssetPath(), "audio/door");
    EXPECT_NEAR(door->Length(), 0.25, 1e-4);

    // The capture starts after the good clip is loaded, so the one line counted below belongs to
    // the broken file.
    LogCapture log;
    EXPECT_FALSE(resources.Load<AudioClip>("audio/broken"));
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_EQ(line.find("audio/broken.wav: "), 0u) << "named within the data folder: " << line;
    EXPECT_NE(line.find("no 'fmt ' chunk"), std::string::npos) << line;
}

TEST(OggDecoder, RefusesWhatIsNotVorbis) {
    AudioClip clip;
    // The bytes start with the right tag for Ogg, so the tag alone must not be enough to be
    // accepted.
    const std::string error = DecodeOgg({'O', 'g', 'g', 'S', 1, 2, 3}, "x", clip).Text();
    EXPECT_NE(error.find("not a readable Ogg Vorbis file"), std::string::npos) << error;
}

// Needs sox to make an Ogg file; no binary sound is kept in the repository.
TEST(OggDecoder, DecodesAToneThatSoxEncoded) {
    // A missing tool skips the test instead of failing it.
    if (std::system("command -v sox > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    test::TempData data;
    test::WriteBytes(data.dir / "tone.wav", EncodeWav(*test::Tone(0.5, 440, 1, 22050)));
    // The quotes keep a path with spaces in one piece. sox chooses the output format from the .ogg
    // extension.
    const std::string command = "sox '" + (data.dir / "tone.wav").string() + "' '" +
                                (data.dir / "audio/tone.ogg").string() + "' 2> /dev/null";
    // sox does not create folders, so the one it writes to must exist before the command runs.
    std::filesystem::create_directories(data.dir / "audio");
    ASSERT_EQ(std::system(command.c_str()), 0);
    Resources resources(data.dir);
    auto clip = resources.Load<AudioClip>("audio/tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_NEAR(clip->Length(), 0.5, 0.01);
    const size_t frames = static_cast<size_t>(clip->Samples());
    // Vorbis is lossy, so the pitch is compared and not the samples. Only the stretch from 10 % to
    // 90 % is measured, about frames 1102 to 9922 of 11025, which keeps the edges of the tone out
    // of it.
    EXPECT_NEAR(
        test::ToneFrequency(clip->Data(), 1, 0, clip->Frequency(), frames / 10, frames * 9 / 10),
        440, 5);
}

}  // namespace
}  // namespace hm
