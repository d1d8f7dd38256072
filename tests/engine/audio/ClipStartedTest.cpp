// The audio system tells its listeners of each clip a source starts: what captions hang on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Both starts happen with no Frame call between them and the checks, so the listeners have to be
// told inside Play and PlayOneShot themselves.
TEST(AudioClipStarted, PlayAndPlayOneShotTellEachListenerUntilItIsRemoved) {
    World world;
    AudioSystem* audio =
        world.AddSystem(std::make_unique<AudioSystem>(world, CreateNullAudioBackend()));
    auto* source = world.CreateObject("Door")->AddComponent<AudioSource>();
    // These shared pointers keep both clips alive to the end of the test, so the raw addresses
    // stored by the listeners can still be compared.
    const auto main = test::Tone(0.5, 440);
    const auto shot = test::Tone(0.2, 880);
    source->SetClip(main);
    world.Frame(kDt);

    struct Heard {
        const AudioSource* source;
        const AudioClip* clip;
    };
    std::vector<Heard> first, second;
    const int a = audio->AddClipStartedListener([&](const AudioSource& s, const AudioClip& c) {
        first.push_back({&s, &c});
    });
    const int b = audio->AddClipStartedListener([&](const AudioSource& s, const AudioClip& c) {
        second.push_back({&s, &c});
    });
    EXPECT_NE(a, b);

    source->Play();
    source->PlayOneShot(shot);
    // Play reports the clip set on the source and PlayOneShot the one it was handed, so the
    // entries are main, then shot.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].source, source);
    EXPECT_EQ(first[0].clip, main.get());
    EXPECT_EQ(first[1].clip, shot.get());
    EXPECT_EQ(second.size(), 2u);

    audio->RemoveClipStartedListener(a);
    source->PlayOneShot(shot);
    EXPECT_EQ(first.size(), 2u) << "a removed listener is not told";
    EXPECT_EQ(second.size(), 3u);

    // A source that cannot sound (its object switched off) starts nothing and tells nothing.
    source->Owner().SetActive(false);
    source->Play();
    source->PlayOneShot(shot);
    // Checked on second because the other listener is already gone: first would stay at 2 whatever
    // the source did.
    EXPECT_EQ(second.size(), 3u);
}

TEST(AudioClipStarted, AListenerMayRemoveAnotherWhileBeingTold) {
    World world;
    AudioSystem* audio =
        world.AddSystem(std::make_unique<AudioSystem>(world, CreateNullAudioBackend()));
    auto* source = world.CreateObject("S")->AddComponent<AudioSource>();
    world.Frame(kDt);
    // Captured by reference and read only when the listener runs, by which time it holds the id
    // returned by the second registration.
    int later = 0, toldLater = 0;
    // Registered first, so it is told first; its removal has to take effect in the round already
    // under way for toldLater to stay 0.
    audio->AddClipStartedListener(
        [&](const AudioSource&, const AudioClip&) { audio->RemoveClipStartedListener(later); });
    later =
        audio->AddClipStartedListener([&](const AudioSource&, const AudioClip&) { ++toldLater; });
    source->PlayOneShot(test::Tone(0.1, 440));
    EXPECT_EQ(toldLater, 0) << "removed before its turn";
}

}  // namespace
}  // namespace hm
