/*
 * Checks the world objects that answer a player's click by sending a signal, running an event
 * list, or starting or stopping a sound. Each test describes its objects as JSON, lets ObjectWorld
 * build them into the small game scene and run one frame, then calls Click or SetActive directly
 * and reads the result from a SignalRecorder, the HUD lines, an audio source or the captured log.
 * Tests that depend on time first advance the scaled clock with RunToScaled, since a click takes
 * effect at whatever moment the clock shows.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/TypeBuilder.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/GlobalManager.h"
#include "game/core/ISendSignalHandler.h"
#include "game/objects/ObjectInvokeEvent.h"
#include "game/objects/ObjectSendSignal.h"
#include "game/objects/ObjectSound.h"
#include "game/objects/ObjectSoundOff.h"
#include "game/objects/WorldObjectScene.h"

namespace game::test {

// A receiver that records the signals it gets, and an operation for event lists that
// counts its calls.
class SignalRecorder : public hm::Component, public ISendSignalHandler {
public:
    std::vector<int32_t> signals;
    int calls = 0;

    // Keeps every number in order of arrival, so a test can check repeats as well as values. The
    // other three handler methods are stubs that satisfy the interface.
    void SendSignal(int32_t num) override { signals.push_back(num); }
    int32_t GetInSignals() override { return 0; }
    void SetInSignals(int32_t /*num*/) override {}
    int32_t GetCountSuccessSignal() override { return 0; }
    void Note() { ++calls; }

    static void Reflect(hm::TypeBuilder<SignalRecorder>& type) {
        // The name given here is the one an event list uses in its "call" entry, so the two
        // strings must match.
        type.Operation("Note", &SignalRecorder::Note);
    }
};

HM_REGISTER_TYPE(SignalRecorder)

namespace {

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique
// within a suite, which limits what a case's name may hold.
constexpr auto CaseName = [](const auto& param) { return std::string(param.param.name); };

hm::Json Recorder() {
    return {{"name", "Puzzle"}, {"components", {{{"type", "SignalRecorder"}}}}};
}

TEST(ObjectSendSignal, SendsItsNumberOnEveryClick) {
    hm::Json button{{"name", "Button"},
                    {"components",
                     {{{"type", "ObjectSendSignal"},
                       {"m_Numer", 7},
                       {"m_ObjectReceiver", Ref("Puzzle")},
                       {"m_Icon", "Use2"}}}}};
    ObjectWorld w(hm::Json::array({Recorder(), button}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* sender = w.Get<ObjectSendSignal>("Button");
    for (int n = 0; n < 3; ++n) sender->Click(hm::RaycastHit{});
    EXPECT_EQ(w.Get<SignalRecorder>("Puzzle")->signals, (std::vector<int32_t>{7, 7, 7}));
    EXPECT_EQ(sender->GetIconType(), InteractionType::Use2);
}

TEST(ObjectSendSignal, WithoutAReceiverReportsOnceAndStaysInert) {
    hm::Json button{
        {"name", "Button"},
        {"components", {{{"type", "ObjectSendSignal"}, {"m_ObjectReceiver", Ref("Shelf")}}}}};
    // The receiver exists but has no components, so the reference finds an object with nothing on
    // it to take a signal.
    hm::Json shelf{{"name", "Shelf"}};
    // Capturing starts before the scene is built because the ObjectWorld constructor already runs
    // a frame, and a message logged there must be counted too.
    hm::LogCapture log;
    ObjectWorld w(hm::Json::array({Recorder(), shelf, button}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* sender = w.Get<ObjectSendSignal>("Button");
    sender->Click(hm::RaycastHit{});
    // Half a second of further frames would expose a message repeated per frame; the count below
    // covers startup, the click and this wait.
    w.app.RunFor(0.5);
    EXPECT_EQ(log.Count("No Object Receiver object!"), 1);
    EXPECT_TRUE(w.Get<SignalRecorder>("Puzzle")->signals.empty());
}

struct TimeOutCase {
    const char* name;
    float timeOut;
    std::vector<float> clicks;  // scaled times
    int runs;                   // of the event list
};

// GoogleTest finds this overload through the type's namespace and prints the name in place of the
// raw bytes.
void PrintTo(const TimeOutCase& c, std::ostream* os) {
    *os << c.name;
}

class InvokeEventTimeOut : public ::testing::TestWithParam<TimeOutCase> {};

TEST_P(InvokeEventTimeOut, RunsTheListOncePerTimeOut) {
    const TimeOutCase& c = GetParam();
    hm::Json button{
        {"name", "Button"},
        {"components",
         {{{"type", "ObjectInvokeEvent"},
           {"m_TimeOut", c.timeOut},
           {"EnterEvents",
            {{{"object", "Puzzle"}, {"component", "SignalRecorder"}, {"call", "Note"}}}}}}}};
    ObjectWorld w(hm::Json::array({Recorder(), button}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* invoke = w.Get<ObjectInvokeEvent>("Button");
    // The clock only moves forward, so a case must list its times in rising order. RunToScaled
    // stops on a frame boundary, so the times also need to stay clear of the time-out's edge.
    for (float t : c.clicks) {
        RunToScaled(w, t);
        invoke->Click(hm::RaycastHit{});
    }
    EXPECT_EQ(w.Get<SignalRecorder>("Puzzle")->calls, c.runs);
}

// In the first case 2.0 runs, 2.4 comes 0.4 s later and is dropped, and 3.2 is 1.2 s after 2.0 and
// runs. In the second, 3.1 is only 0.5 s after the dropped 2.6 but 1.1 s after 2.0, so it runs.
INSTANTIATE_TEST_SUITE_P(
    Events, InvokeEventTimeOut,
    ::testing::Values(
        TimeOutCase{"SecondWithinTheTimeOutIsDropped", 1, {2.0f, 2.4f, 3.2f}, 2},
        // A dropped click does not move the time the next one is measured from.
        TimeOutCase{"DroppedClicksDoNotRestartIt", 1, {2.0f, 2.6f, 3.1f}, 2},
        // lastClick starts at -1: a click before the time-out minus 1 s is dropped too.
        TimeOutCase{"FirstClickBeforeTheTimeOut", 2, {0.5f}, 0},
        TimeOutCase{"WithoutTimeOutEveryClick", 0, {0.5f, 0.55f, 0.6f}, 3}),
    CaseName);

// The speaker starts inactive, so the test's own SetActive(true) decides when it is enabled. Its
// parent has no position of its own, which lets the tests compare the local position with a world
// position.
hm::Json Speaker(bool playOnEnable, bool dialog, bool deactivateSelf) {
    return {{"name", "Stand"},
            {"children",
             {{{"name", "Speaker"},
               {"active", false},
               {"position", {3, 0, 1}},
               {"components",
                {{{"type", "ObjectSound"},
                  {"m_Text", "door_locked"},
                  {"m_Volume", 0.5},
                  {"m_PlayOnEnable", playOnEnable},
                  {"m_IsDialog", dialog},
                  {"m_DeactivateSelf", deactivateSelf}}}}}}}};
}

struct EnableCase {
    const char* name;
    float enableAt;  // seconds into the scene
    bool runs;
};

void PrintTo(const EnableCase& c, std::ostream* os) {
    *os << c.name;
}

class SoundOnEnable : public ::testing::TestWithParam<EnableCase> {};

TEST_P(SoundOnEnable, IsSilentDuringTheFirstThreeSeconds) {
    const EnableCase& c = GetParam();
    auto clip = Clip("radio");
    ObjectWorld w(hm::Json::array({Speaker(true, false, false)}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    // The clip is made in code, so it is assigned after loading and must be in place before the
    // object is enabled.
    w.Get<ObjectSound>("Stand/Speaker")->m_Sound = clip;
    RunToScaled(w, c.enableAt);
    // Emptying the line first means that any text found afterwards came from the enabling.
    w.ClearHint();
    w.app.Find("Stand/Speaker")->SetActive(true);
    EXPECT_EQ(w.Playing(), c.runs ? clip : nullptr);
    EXPECT_EQ(w.Hint(), c.runs ? "Locked." : "");
    // The scene gives the shared source no position, so finding it at the speaker's place shows
    // that it was moved there for this sound.
    if (c.runs) {
        EXPECT_FLOAT_EQ(w.Positional().Volume(), 0.5f);
        EXPECT_EQ(w.Positional().GetTransform().Position(), hm::Vec3(3, 0, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundOnEnable,
                         ::testing::Values(EnableCase{"AtTwoSeconds", 2, false},
                                           EnableCase{"AtFiveSeconds", 5, true}),
                         CaseName);

TEST(ObjectSound, ADialogSpeakerShowsTheDialogAndGoesAway) {
    ObjectWorld w(hm::Json::array({Speaker(false, true, true)}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.app.Find("Stand/Speaker")->SetActive(true);
    w.ClearHint();
    hm::LogCapture log;
    w.Get<ObjectSound>("Stand/Speaker")->Click(hm::RaycastHit{});
    EXPECT_EQ(log.Count("ObjectSound.Click();"), 1);
    // Dialog() returns text only while the dialog object is active, and that object starts
    // inactive, so this also shows that the click switched it on.
    EXPECT_EQ(w.Dialog(), "Locked.");
    EXPECT_EQ(w.Hint(), "");
    EXPECT_FALSE(w.app.Find("Stand/Speaker")->ActiveSelf());
}

TEST(ObjectSoundOff, TogglesItsSourceAndRestartsTheClip) {
    hm::Json radio{
        {"name", "Radio"},
        {"components", {{{"type", "AudioSource"}, {"loop", true}}, {{"type", "ObjectSoundOff"}}}}};
    ObjectWorld w(hm::Json::array({radio}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* source = w.Get<hm::AudioSource>("Radio");
    source->SetClip(Clip("music", 10));
    source->Play();
    w.app.RunFor(0.5);
    // Playback must be well past the start, or the zero checked at the end could not tell a
    // restart from a resume.
    ASSERT_GT(source->Time(), 0.4);
    auto* toggle = w.Get<ObjectSoundOff>("Radio");
    hm::LogCapture log;
    toggle->Click(hm::RaycastHit{});
    EXPECT_FALSE(source->IsPlaying());
    toggle->Click(hm::RaycastHit{});
    EXPECT_TRUE(source->IsPlaying());
    // No frame runs after the second click, so the position can be compared with exactly zero.
    EXPECT_EQ(source->Time(), 0);
    EXPECT_EQ(log.Count("ObjectSoundOff.Click();"), 2);
}

}  // namespace
}  // namespace game::test
