// Sources on the null back end: the clock of each voice, one-shots, pause, activation, the
// gain and direction worked out for the listener, and sources loaded from scene files.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

// The tests advance by this fixed step, so the expected times do not depend on how fast the
// machine is.
constexpr float kDt = 1.0f / 60.0f;

// Gives each test a world whose audio system makes no sound. Time passes only when the test calls
// Frame, directly or through RunFor.
struct NullAudioWorld : ::testing::Test {
    World world;
    // The world takes over the system, and the plain pointer is kept for asking it questions. The
    // world must be declared first because this initializer uses it.
    AudioSystem* audio =
        world.AddSystem(std::make_unique<AudioSystem>(world, CreateNullAudioBackend()));

    AudioSource* NewSource(const std::string& name, std::shared_ptr<AudioClip> clip) {
        auto* source = world.CreateObject(name)->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        return source;
    }
    // Frames of kDt until `seconds` have passed.
    void RunFor(double seconds) {
        // Rounding matters because kDt as a float is slightly more than 1/60: 0.1 / kDt is just
        // under 6, and cutting off the fraction would run five frames instead of six.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i)
            world.Frame(kDt);
    }
};

TEST_F(NullAudioWorld, APlayedClipStopsPlayingOnceItsLengthHasPassed) {
    struct Case {
        double length;
        float pitch;
    };
    // At pitch 2 a clip of 0.5 s is over after 0.25 s; at pitch 0.5 a clip of 1 s lasts 2 s.
    for (const Case c : {Case{0.5, 1.0f}, Case{0.5, 2.0f}, Case{1.0, 0.5f}}) {
        AudioSource* source = NewSource("S", test::Tone(c.length, 440));
        source->SetPitch(c.pitch);
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        const double heard = c.length / c.pitch;  // seconds of real time the clip lasts
        // Stopping three frames before the end and then running four checks the moment of ending
        // to within a few frames, with one frame to spare for rounding.
        RunFor(heard - 3 * kDt);
        EXPECT_TRUE(source->IsPlaying()) << "length " << c.length << " pitch " << c.pitch;
        // Time is a position in the clip, not time elapsed: at pitch 2, after 0.25 - 0.05 = 0.2 s,
        // it reads 0.4.
        EXPECT_NEAR(source->Time(), (heard - 3 * kDt) * c.pitch, 1e-3);
        RunFor(4 * kDt);
        EXPECT_FALSE(source->IsPlaying()) << "length " << c.length << " pitch " << c.pitch;
        EXPECT_TRUE(source->Voices().empty());
        world.Destroy(&source->Owner());
        world.Frame(kDt);
    }
}

TEST_F(NullAudioWorld, ALoopingClipGoesOnAndItsTimeWraps) {
    AudioSource* source = NewSource("S", test::Tone(0.5, 440));
    source->SetLoop(true);
    source->Play();
    // The clip goes round twice in 1 s, and the remaining 0.25 s is the position in the third
    // round.
    RunFor(1.25);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.25, 1e-3);
}

TEST_F(NullAudioWorld, OneShotsOverlapTheClipAndEachOther) {
    AudioSource* source = NewSource("S", test::Tone(1.0, 440));
    auto shot = test::Tone(0.3, 880);
    source->Play();
    RunFor(0.1);
    // The same clip played twice gets two voices. The voice of the source's own clip was started
    // first and stands at index 0, with the one-shots after it in the order they were played.
    source->PlayOneShot(shot, 0.5f);
    source->PlayOneShot(shot, 1.0f);
    ASSERT_EQ(source->Voices().size(), 3u);
    EXPECT_TRUE(source->Voices()[1].oneShot);
    // The scale given to PlayOneShot stays with its voice and multiplies the source's own gain,
    // which is 1 here.
    EXPECT_NEAR(audio->ParamsFor(*source, source->Voices()[1].volumeScale).gain, 0.5f, 1e-6);
    RunFor(0.35);
    EXPECT_EQ(source->Voices().size(), 1u) << "both one-shots ended, the clip plays on";
    EXPECT_TRUE(source->IsPlaying());
    // The clip has now run for 0.1 + 0.35 + 0.6 = 1.05 s, just past its length.
    RunFor(0.6);
    EXPECT_FALSE(source->IsPlaying());

    // A one-shot alone keeps the source playing until it ends; Play does not cut it.
    source->PlayOneShot(shot, 1);
    EXPECT_TRUE(source->IsPlaying());
    source->Play();
    EXPECT_EQ(source->Voices().size(), 2u);
    // Stop ends the one-shot along with the clip, unlike Play, which left it alone.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->Voices().empty());
}

TEST_F(NullAudioWorld, PauseHoldsTimeUnPauseGoesOnPlayRestarts) {
    AudioSource* source = NewSource("S", test::Tone(1.0, 440));
    source->Play();
    RunFor(0.4);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // The wait is longer than the whole clip, so a voice that went on in silence would have ended
    // by now.
    RunFor(2.0);
    EXPECT_NEAR(source->Time(), 0.4, 1e-3) << "a paused voice does not move on";
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    RunFor(0.2);
    EXPECT_NEAR(source->Time(), 0.6, 1e-3);
    source->Pause();
    // Play on a paused source begins at 0, where UnPause would have gone on from 0.6.
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.0, 1e-6);
}

TEST_F(NullAudioWorld, DeactivationStopsAndReactivationPlaysOnlyWithPlayOnAwake) {
    for (bool playOnAwake : {false, true}) {
        AudioSource* source = NewSource("S", test::Tone(2.0, 440));
        // This is set after the component was added, so the first start comes from the Play call
        // in both rounds and the flag decides only what reactivation does.
        source->SetPlayOnAwake(playOnAwake);
        source->Play();
        RunFor(0.5);
        // No frame runs between these calls and the checks, so stopping and starting must happen
        // within SetActive itself.
        source->Owner().SetActive(false);
        EXPECT_FALSE(source->IsPlaying());
        source->Owner().SetActive(true);
        EXPECT_EQ(source->IsPlaying(), playOnAwake);
        if (playOnAwake) {
            EXPECT_NEAR(source->Time(), 0.0, 1e-6) << "it starts again, not on";
        }
        // Disabling the component stops it just as deactivating its object does, and it also makes
        // a later Play do nothing.
        source->SetEnabled(false);
        EXPECT_FALSE(source->IsPlaying());
        source->Play();
        EXPECT_FALSE(source->IsPlaying()) << "a disabled source plays nothing";
        world.Destroy(&source->Owner());
        world.Frame(kDt);
    }
}

TEST_F(NullAudioWorld, SoundTimeRunsInUnscaledTime) {
    AudioSource* source = NewSource("S", test::Tone(1.0, 440));
    source->Play();
    // With a scale of 0 the game's time stands still while the frames still bring 0.5 s of real
    // time, and the voice has to follow the latter.
    world.GetTime().SetTimeScale(0);
    RunFor(0.5);
    EXPECT_NEAR(source->Time(), 0.5, 1e-3);
}

TEST_F(NullAudioWorld, GainAndDirectionFollowTheListenerAndTheSource) {
    SceneObject* ears = world.CreateObject("Camera");
    ears->AddComponent<AudioListener>();
    AudioSource* source = NewSource("S", test::Tone(5.0, 440));
    source->SetSpatial(true);
    // The gain is the minimum distance divided by the distance, which is first held between 1 and
    // 20: 4 m gives 1/4, 0.5 m counts as 1 m and gives 1, and 50 m counts as 20 m and gives 0.05.
    source->SetDistances(1, 20);
    source->Play();

    struct Case {
        Vec3 listener;
        float yaw;  // degrees
        Vec3 sound;
        float gain;
        Vec3 direction;  // as the listener hears it: x right, z ahead
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, {0, 0, 0.5f}, 1.0f, {0, 0, 1}},     // inside minDistance
        {{0, 0, 0}, 0, {4, 0, 0}, 0.25f, {1, 0, 0}},       // 1/4 at 4 m, on the right
        {{0, 0, 0}, 90, {4, 0, 0}, 0.25f, {0, 0, 1}},      // turned right: now ahead
        {{0, 0, 0}, 180, {4, 0, 0}, 0.25f, {-1, 0, 0}},    // turned round: on the left
        {{10, 0, 0}, 0, {10, 0, -50}, 0.05f, {0, 0, -1}},  // beyond maxDistance: held at 1/20
    };
    for (const Case& c : cases) {
        // The direction is worked out relative to the listener's place and turn. In the last case
        // the listener stands at x 10 like the sound, so only the way back along z remains.
        ears->GetTransform().SetPosition(c.listener);
        ears->GetTransform().SetRotation(EulerToQuat({0, c.yaw, 0}));
        source->GetTransform().SetPosition(c.sound);
        // The frame lets the audio system take up the listener's new position and rotation before
        // the parameters are asked for.
        world.Frame(kDt);
        const VoiceParams p = audio->ParamsFor(*source, 1);
        EXPECT_NEAR(p.gain, c.gain, 1e-4);
        EXPECT_TRUE(p.positioned);
        EXPECT_NEAR(Distance(p.direction, c.direction), 0, 1e-4)
            << p.direction.x << " " << p.direction.y << " " << p.direction.z;
    }

    // Half 2D: the gain lies half way to the 3D one and the sound half way to the front.
    source->SetSpatialBlend(0.5f);
    ears->GetTransform().SetPosition({0, 0, 0});
    ears->GetTransform().SetRotation(kQuatIdentity);
    source->GetTransform().SetPosition({4, 0, 0});
    world.Frame(kDt);
    VoiceParams p = audio->ParamsFor(*source, 1);
    // Half of the flat gain 1 and half of the 3D gain 0.25 make 0.625. The direction lies between
    // right (1, 0, 0) and front (0, 0, 1).
    EXPECT_NEAR(p.gain, 0.625f, 1e-4);
    EXPECT_NEAR(Distance(p.direction, Normalized(Vec3(1, 0, 1))), 0, 1e-4);

    // No frame runs before the next query, so the parameters follow the source's settings as they
    // are at the call. Without placement in space the distance no longer counts.
    source->SetSpatial(false);
    p = audio->ParamsFor(*source, 1);
    EXPECT_NEAR(p.gain, 1.0f, 1e-6);
    EXPECT_FALSE(p.positioned);
}

TEST_F(NullAudioWorld, TheListenerEnabledLastHears) {
    // The two objects stand at different places, so the position reported tells which of them is
    // heard through.
    SceneObject* a = world.CreateObject("A");
    SceneObject* b = world.CreateObject("B");
    a->GetTransform().SetPosition({1, 0, 0});
    b->GetTransform().SetPosition({2, 0, 0});
    a->AddComponent<AudioListener>();
    b->AddComponent<AudioListener>();
    world.Frame(kDt);
    EXPECT_EQ(audio->ListenerPosition(), Vec3(2, 0, 0));
    // When the latest listener goes inactive, the earlier one that is still active takes over
    // again.
    b->SetActive(false);
    world.Frame(kDt);
    EXPECT_EQ(audio->ListenerPosition(), Vec3(1, 0, 0));
    // With no active listener left, the position falls back to the origin.
    a->SetActive(false);
    world.Frame(kDt);
    EXPECT_EQ(audio->ListenerPosition(), Vec3(0, 0, 0));
}

TEST(AudioMixer, ParametersSetGroupVolumesThatMultiplyDownTheTree) {
    AudioMixer mixer;
    LoadContext ctx;
    ASSERT_TRUE(mixer.Parse(Json::parse(R"({
        "groups": [{"name": "Master", "volume": -6},
                   {"name": "Music", "parent": "Master", "volume": -16.5},
                   {"name": "Effects"}],
        "parameters": [{"name": "VolumeMusic", "group": "Music"},
                       {"name": "VolumeMaster", "group": "Master"}]})"),
                            ctx))
        << ctx.GetStatus().Text();
    const int music = mixer.FindGroup("Music");
    const int effects = mixer.FindGroup("Effects");
    // Decibels add up down the tree, which multiplies the gains: -6 and -16.5 make -22.5 dB, a
    // gain of about 0.075.
    EXPECT_NEAR(mixer.GroupGain(music), std::pow(10.0f, (-6 - 16.5f) / 20), 1e-6);
    EXPECT_NEAR(mixer.GroupGain(effects), std::pow(10.0f, -6 / 20.0f), 1e-6)
        << "the root is its parent";

    float dB = 0;
    ASSERT_TRUE(mixer.GetFloat("VolumeMusic", dB));
    EXPECT_FLOAT_EQ(dB, -16.5f);
    // Only the group's own volume is replaced. The -6 dB of its parent still applies, giving about
    // 0.501.
    EXPECT_TRUE(mixer.SetFloat("VolumeMusic", 0));
    EXPECT_NEAR(mixer.GroupGain(music), std::pow(10.0f, -6 / 20.0f), 1e-6);
    // -80 dB is the bottom of the range and counts as silence: the gain is exactly 0, not the
    // 0.0001 the formula would give, and the groups below are silent with it.
    EXPECT_TRUE(mixer.SetFloat("VolumeMaster", -80));
    EXPECT_EQ(mixer.GroupGain(music), 0.0f);
    EXPECT_EQ(mixer.GroupGain(effects), 0.0f);
    EXPECT_TRUE(mixer.SetFloat("VolumeMaster", -200));
    ASSERT_TRUE(mixer.GetFloat("VolumeMaster", dB));
    EXPECT_FLOAT_EQ(dB, -80) << "clamped";
    // Clearing a parameter brings back the volume that the file gave the group, here -6.
    EXPECT_TRUE(mixer.ClearFloat("VolumeMaster"));
    ASSERT_TRUE(mixer.GetFloat("VolumeMaster", dB));
    EXPECT_FLOAT_EQ(dB, -6);

    // The value 7 is a marker: a failed GetFloat must not write to its argument.
    dB = 7;
    EXPECT_FALSE(mixer.SetFloat("VolumeVoices", 0));
    EXPECT_FALSE(mixer.GetFloat("VolumeVoices", dB));
    EXPECT_FLOAT_EQ(dB, 7) << "left as it was";
}

TEST(AudioMixer, RefusesMistakesInTheFileNamingEach) {
    AudioMixer mixer;
    LoadContext ctx;
    ctx.file = "audio/main.mixer.json";
    EXPECT_FALSE(mixer.Parse(Json::parse(R"({
        "groups": [{"name": "Master"}, {"name": "Music", "parent": "Voices"}, {"name": "Master"},
                   {"name": "Effects", "volume": "loud"}],
        "parameters": [{"name": "VolumeFx", "group": "Fx"}]})"),
                             ctx));
    // One parse collects all the mistakes instead of stopping at the first. Each message gives the
    // file, the index of the entry and the field, counted from 0, so the second "Master" is
    // groups[2].
    const std::string error = ctx.GetStatus().Text();
    for (const char* part :
         {"audio/main.mixer.json: groups[1]: MixerGroup.parent: no group 'Voices'",
          "audio/main.mixer.json: groups[2]: MixerGroup.name: a second group 'Master'",
          "audio/main.mixer.json: groups[3]: MixerGroup.volume: expected a number",
          "audio/main.mixer.json: parameters[0]: MixerParameter.group: no group 'Fx'"}) {
        EXPECT_NE(error.find(part), std::string::npos) << part << " in " << error;
    }
}

// The whole path as the game takes it: a headless run installs the null back end, the
// scene names the clip and the mixer group by asset.
struct AudioScene : ::testing::Test {
    test::TempData data;
    // The files must be on disk before a test builds its app, since the scene's assets are looked
    // up while it loads.
    void SetUp() override {
        test::WriteBytes(data.dir / "audio/theme.wav", EncodeWav(*test::Tone(0.5, 440)));
        test::WriteText(data.dir / "audio/main.mixer.json", R"({
            "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],
            "parameters": [{"name": "VolumeMusic", "group": "Music"}]})");
    }
    // Points an app at the temporary folder. Each test creates its own app, because the scene is
    // passed to the constructor.
    test::TestAppOptions Options() {
        test::TestAppOptions o;
        o.dataDir = data.dir;
        return o;
    }
};

TEST_F(AudioScene, ASourceFromASceneFilePlaysOnAwakeThroughItsMixerGroup) {
    test::TestApp app(Json::parse(R"({"objects": [
        {"name": "Music_Player", "components": [{"type": "AudioSource",
          "clip": {"asset": "audio/theme"}, "volume": 0.5, "loop": false, "playOnAwake": true,
          "spatial": false, "pitch": 1, "mixerGroup": {"asset": "audio/main.mixer",
              "group": "Music"}}]}]})"),
                      Options());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    auto* source = app.Get<AudioSource>("Music_Player");
    ASSERT_TRUE(source);
    // No frame has been run by the test yet, so playOnAwake has taken effect by the time the app
    // is built.
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->MixerGroup().Name(), "Music");
    auto& audio = app.GetWorld().Service<AudioSystem>();
    EXPECT_STREQ(audio.Backend().Name(), "null");
    // The source's volume of 0.5 is all that lowers the gain, as both groups are at 0 dB when no
    // volume is given.
    EXPECT_NEAR(audio.ParamsFor(*source, 1).gain, 0.5f, 1e-6);
    // The source refers to the loaded mixer itself, so a change there shows in the next query
    // without a frame in between.
    source->MixerGroup().mixer->SetFloat("VolumeMusic", -80);
    EXPECT_EQ(audio.ParamsFor(*source, 1).gain, 0.0f);
    // A gain of 0 does not stop the voice's clock: the silent clip still plays at 0.45 s and ends
    // after its 0.5 s.
    app.RunFor(0.45);
    EXPECT_TRUE(source->IsPlaying());
    app.RunFor(0.1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioScene, BadClipAndMixerReferencesAreLoadErrors) {
    test::TestApp app(Json::parse(R"({"objects": [
        {"name": "A", "components": [{"type": "AudioSource", "clip": {"asset": "audio/missing"}}]},
        {"name": "B", "components": [{"type": "AudioSource",
          "mixerGroup": {"asset": "audio/main.mixer", "group": "Voices"}}]}]})"),
                      Options());
    EXPECT_FALSE(app.Ok());
    // Both mistakes must be in the text of a single load, each with the object, the component and
    // the field it came from.
    const std::string text = app.ErrorText();
    EXPECT_NE(text.find("(scene): A: AudioSource.clip: no asset 'audio/missing'"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find(
            "(scene): B: AudioSource.mixerGroup: mixer 'audio/main.mixer' has no group 'Voices'"),
        std::string::npos)
        << text;
}

}  // namespace
}  // namespace hm
