// OpenAL Soft renders to a WAV file through its "wave" back end; the tests play sounds in
// real time and read back what was written. Each test opens its own device, which
// rewrites the file, and closes it (destroying the system) before reading.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr float kDt = 1.0f / 60.0f;

// The device's output, as the wave writer left it.
struct Rendered {
    std::vector<int16_t> samples;  // stereo, interleaved
    size_t Frames() const { return samples.size() / 2; }
    size_t FrameAt(double seconds) const {
        return std::min(Frames(), static_cast<size_t>(std::max(0.0, seconds) * kRate));
    }
    // Seconds from the start to the last frame louder than `threshold` in either channel.
    double LastLoud(int threshold = 200) const {
        for (size_t f = Frames(); f-- > 0;) {
            if (std::abs(samples[f * 2]) > threshold || std::abs(samples[f * 2 + 1]) > threshold)
                return static_cast<double>(f) / kRate;
        }
        return 0;
    }
    // Largest magnitude in one channel (or both with -1) over [from, to) seconds.
    int Peak(double from, double to, int channel = -1) const {
        int peak = 0;
        for (size_t f = FrameAt(from); f < FrameAt(to); ++f) {
            for (int c = 0; c < 2; ++c) {
                if (channel >= 0 && c != channel) continue;
                peak = std::max(
                    peak, std::abs(static_cast<int>(samples[f * 2 + static_cast<size_t>(c)])));
            }
        }
        return peak;
    }
};

class WaveOutput : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        dir_ = new test::TempData();
        const auto conf = dir_->dir / "alsoft.conf";
        test::WriteText(conf,
                        "[general]\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
                        "hrtf = false\n[wave]\nfile = " +
                            (dir_->dir / "out.wav").string() + "\n");
        // Read by OpenAL Soft when it first starts, so before any device is opened.
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

protected:
    void SetUp() override {
        Result<std::unique_ptr<AudioBackend>> opened = CreateOpenAlBackend();
        ASSERT_TRUE(opened.value) << opened.status.Text();
        std::unique_ptr<AudioBackend> backend = std::move(opened.value);
        ASSERT_STREQ(backend->Name(), "openal");
        start_ = Clock::now();
        world_ = std::make_unique<World>();
        audio_ = world_->AddSystem(std::make_unique<AudioSystem>(*world_, std::move(backend)));
    }

    double Elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

    // Frames in real time until `seconds` after the device opened.
    void RunUntil(double seconds) {
        while (Elapsed() < seconds) {
            world_->Frame(kDt);
            std::this_thread::sleep_for(std::chrono::duration<double>(kDt));
        }
    }

    AudioSource* NewSource(std::shared_ptr<AudioClip> clip, bool loop = true) {
        auto* source = world_->CreateObject("S")->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        source->SetLoop(loop);
        return source;
    }

    // Closes the device (the writer finishes the file) and reads what it wrote.
    Rendered Finish() {
        world_.reset();
        AudioClip out;
        EXPECT_EQ(DecodeWav(test::ReadBytes(dir_->dir / "out.wav"), "out", out).Text(), "");
        EXPECT_EQ(out.Channels(), 2);
        EXPECT_EQ(out.Frequency(), kRate);
        return Rendered{out.Data()};
    }

    std::unique_ptr<World> world_;
    AudioSystem* audio_ = nullptr;
    Clock::time_point start_;
    static test::TempData* dir_;
};

test::TempData* WaveOutput::dir_ = nullptr;

// Output is mixed ahead of the clock by up to a few periods; windows keep clear of edges.
constexpr double kSlack = 0.12;

TEST_F(WaveOutput, APlayedClipWritesItsToneAndNothingBefore) {
    AudioSource* source = NewSource(test::Tone(0.5, 440), false);
    RunUntil(0.3);
    const double played = Elapsed();
    source->Play();
    RunUntil(played + 0.7);
    EXPECT_FALSE(source->IsPlaying()) << "the device reports the end of the clip";
    const Rendered out = Finish();
    ASSERT_GT(out.Frames(), out.FrameAt(played + 0.6));
    EXPECT_LT(out.Peak(0.0, played - kSlack), 50) << "silence before Play";
    EXPECT_GT(out.Peak(played + kSlack, played + 0.5 - kSlack), 4000);
    const size_t from = out.FrameAt(played + kSlack);
    const size_t to = out.FrameAt(played + 0.5 - kSlack);
    EXPECT_NEAR(test::ToneFrequency(out.samples, 2, 0, kRate, from, to), 440, 10);
}

TEST_F(WaveOutput, APausedSourceWritesSilenceAndGoesOnWhenUnpaused) {
    AudioSource* source = NewSource(test::Tone(0.5, 440));
    source->Play();
    RunUntil(0.35);
    const double paused = Elapsed();
    source->Pause();
    RunUntil(paused + 0.5);
    const double resumed = Elapsed();
    source->UnPause();
    RunUntil(resumed + 0.35);
    const Rendered out = Finish();
    EXPECT_GT(out.Peak(kSlack, paused - kSlack), 4000);
    EXPECT_LT(out.Peak(paused + kSlack, resumed - kSlack), 50) << "paused";
    EXPECT_GT(out.Peak(resumed + kSlack, resumed + 0.3), 4000) << "unpaused";
}

TEST_F(WaveOutput, AMixerParameterAtMinus80DecibelsSilencesItsGroupOnly) {
    auto mixer = std::make_shared<AudioMixer>();
    LoadContext ctx;
    ASSERT_TRUE(mixer->Parse(Json::parse(R"({
        "groups": [{"name": "Master"}, {"name": "Music"}, {"name": "Effects"}],
        "parameters": [{"name": "VolumeMusic", "group": "Music"}]})"),
                             ctx))
        << ctx.GetStatus().Text();
    AudioSource* music = NewSource(test::Tone(0.5, 440));
    music->SetMixerGroup({mixer, mixer->FindGroup("Music")});
    music->Play();
    RunUntil(0.35);
    const double muted = Elapsed();
    ASSERT_TRUE(mixer->SetFloat("VolumeMusic", -80));
    RunUntil(muted + 0.4);
    EXPECT_TRUE(music->IsPlaying()) << "silenced, not stopped";
    const double effect = Elapsed();
    AudioSource* fx = NewSource(test::Tone(0.5, 1000));
    fx->SetMixerGroup({mixer, mixer->FindGroup("Effects")});
    fx->Play();
    RunUntil(effect + 0.35);
    const Rendered out = Finish();
    EXPECT_GT(out.Peak(kSlack, muted - kSlack), 4000);
    EXPECT_LT(out.Peak(muted + kSlack, effect - kSlack), 50);
    // Only the effect's 1 kHz tone is left in the mix.
    const size_t from = out.FrameAt(effect + kSlack);
    const size_t to = out.FrameAt(effect + 0.3);
    EXPECT_GT(out.Peak(effect + kSlack, effect + 0.3), 4000);
    EXPECT_NEAR(test::ToneFrequency(out.samples, 2, 0, kRate, from, to), 1000, 20);
}

TEST_F(WaveOutput, ASoundOnTheListenersRightIsLouderInTheRightChannel) {
    SceneObject* camera = world_->CreateObject("Camera");
    camera->AddComponent<AudioListener>();
    AudioSource* source = NewSource(test::Tone(0.5, 440));
    source->SetSpatial(true);
    source->GetTransform().SetPosition({3, 0, 0});
    source->Play();
    RunUntil(0.6);
    camera->GetTransform().SetRotation(EulerToQuat({0, 180, 0}));  // now the sound is on the left
    RunUntil(Elapsed() + 0.6);
    const Rendered out = Finish();
    // The windows sit at the two ends of what was written, far from the turn: the writer
    // runs on its own thread and may lag the game's clock on a busy machine.
    const double end = out.LastLoud();
    ASSERT_GT(end, 0.9);
    const int left1 = out.Peak(kSlack, kSlack + 0.2, 0);
    const int right1 = out.Peak(kSlack, kSlack + 0.2, 1);
    const int left2 = out.Peak(end - 0.25, end - 0.05, 0);
    const int right2 = out.Peak(end - 0.25, end - 0.05, 1);
    EXPECT_GT(right1, 2 * left1) << left1 << " " << right1;
    EXPECT_GT(left2, 2 * right2) << left2 << " " << right2;
}

}  // namespace
}  // namespace hm
