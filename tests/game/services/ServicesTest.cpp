/*
 * Tests the reporting of progress steps and the rewarded videos, through the files and calls they
 * leave behind. Analytics events end up as lines of JSON in the app's user folder, which
 * AnalyticsLines reads back. The video tests drive RewardedAdsManager first with a recording
 * provider, then with the default card and scripted key presses. Provider, chase count, placement
 * and boost callbacks are static, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Prefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "game/core/Params.h"
#include "game/services/Analytics.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/Chase.h"
#include "game/services/RewardCard.h"
#include "game/services/RewardedAdsManager.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

using hm::test::TestApp;

// The lines of the analytics file, parsed.
std::vector<hm::Json> AnalyticsLines(TestApp& app) {
    // Reads the whole file on every call, so counts add up over a test. A file that does not exist
    // gives an empty list.
    std::vector<hm::Json> out;
    std::ifstream in(app.UserDir() / Analytics::kFileName);
    for (std::string line; std::getline(in, line);) out.push_back(hm::Json::parse(line));
    return out;
}

// Process-wide service state starts clean in every test.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs before a test, so that nothing left behind reaches it, and again after it, because the
    // boost callbacks capture the test's local counters by reference and must not outlive them.
    static void Reset() {
        Analytics::Set(nullptr);
        Chase::chasers = 0;
        Params::adsPlacement = 0;
        RewardedAdsManager::adrenalineBoost = nullptr;
        RewardedAdsManager::markerBoost = nullptr;
    }
};

// The step number shows up again in what is recorded: step 12 gives the event "Step 12" and the
// preference AnalyticStep12.
constexpr const char* kVolumeScene = R"({"objects": [
    {"name": "Init", "components": [{"type": "InitManager"}]},
    {"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true},
        {"type": "AnalyticsManager", "step": 12}]},
    {"name": "Crate", "components": [{"type": "BoxCollider"}]}]})";

TEST_F(ServicesTest, AStepIsReportedOnceToBothServicesEvenAfterANewGame) {
    TestApp app(hm::Json::parse(kVolumeScene));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    auto* crate = app.Get<hm::BoxCollider>("Crate");
    // The handler is called directly, so the outcome does not depend on the crate moving or on a
    // physics step.
    app.Get<AnalyticsManager>("Volume")->OnTriggerEnter(*crate);  // any collider counts
    std::vector<hm::Json> lines = AnalyticsLines(app);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "init") << "the init manager started the progression service";
    EXPECT_EQ(lines[1]["service"], "progression");
    EXPECT_EQ(lines[1]["event"], "Step 12");
    EXPECT_EQ(lines[1]["status"], "complete");
    EXPECT_EQ(lines[2]["service"], "events");
    EXPECT_EQ(lines[2]["event"], "Player Progression");
    // The first service carries the number in the event's name, the second as a parameter, so both
    // forms are checked.
    EXPECT_EQ(lines[2]["parameters"], hm::Json({{"Step", 12}}));
    EXPECT_EQ(app.GetPrefs().GetInt("AnalyticStep12"), 1);

    app.Get<AnalyticsManager>("Volume")->OnTriggerEnter(*crate);
    // A new game builds the level again: a fresh volume of the same step says nothing.
    app.GetWorld().Destroy(app.Find("Volume"));
    app.Frame();
    hm::SceneObject* again = app.GetWorld().CreateObject("Again");
    again->AddComponent<AnalyticsManager>()->step = 12;
    again->GetComponent<AnalyticsManager>()->OnTriggerEnter(*crate);
    // Still the three lines from before: neither the second entry into the old volume nor the
    // entry into the new one added any.
    EXPECT_EQ(AnalyticsLines(app).size(), 3u);
    // The mark is on disk, so the next run knows as well.
    hm::Prefs reread;
    // A separate Prefs object reads the file itself, so this checks what was written and not the
    // app's copy in memory.
    reread.Open(app.UserDir() / "prefs.json");
    EXPECT_EQ(reread.GetInt("AnalyticStep12"), 1);
}

TEST_F(ServicesTest, TheToggleOrTheNoneProviderRecordNothing) {
    for (const char* pref : {"AnalyticsEnabled", "AnalyticsProvider"}) {
        // The fixture resets only around the whole test, so without this the second round would
        // start with whatever the first one left set.
        Analytics::Set(nullptr);
        TestApp app(hm::Json::parse(kVolumeScene));
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        if (std::string(pref) == "AnalyticsEnabled") {
            // The choice is made before the first frame, so nothing that runs in that frame can
            // record ahead of it.
            app.GetPrefs().SetInt(pref, 0);
        } else {
            app.GetPrefs().SetString(pref, "none");
        }
        app.Frame();
        app.Get<AnalyticsManager>("Volume")->OnTriggerEnter(*app.Get<hm::BoxCollider>("Crate"));
        // The init event alone would create the file, so its absence shows that start-up recorded
        // nothing either, not just the step.
        EXPECT_FALSE(std::filesystem::exists(app.UserDir() / Analytics::kFileName)) << pref;
    }
}

// A provider that records what the manager asked of it.
class RecordingVideo : public IRewardedVideoProvider {
public:
    // Belongs to the test and is not owned here, so the test can go on reading the list once the
    // manager has taken the provider.
    std::vector<std::string>* calls;
    bool available = true;
    std::function<void()> callback;
    explicit RecordingVideo(std::vector<std::string>* c) : calls(c) {}
    void SetConsent(bool consent) override {
        calls->push_back("consent " + std::to_string(consent));
    }
    void Init(const std::string& key) override { calls->push_back("init " + key); }
    void SetRewardedCallback(std::function<void()> fn) override {
        // Kept so that the test can call it later, as a real provider would once a video has
        // earned its reward.
        callback = std::move(fn);
        calls->push_back("callback");
    }
    // Leaves no entry in the list, so an empty list below means that no video was shown, not that
    // availability was never asked for.
    bool IsRewardedVideoAvailable() const override { return available; }
    void ShowRewardedVideo() override { calls->push_back("show"); }
    void OnApplicationPause(bool paused) override {
        calls->push_back("pause " + std::to_string(paused));
    }
};

TEST_F(ServicesTest, ManagerStartsItsProviderForwardsPausesAndOffersNothingDuringAChase) {
    TestApp app(hm::Json::parse(R"({"objects": [{"name": "Ads", "components": [
        {"type": "RewardedAdsManager", "AppKeyAndroid": "abcdefghi"}]}]})"));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    std::vector<std::string> calls;
    auto* ads = app.Get<RewardedAdsManager>("Ads");
    auto recorder = std::make_unique<RecordingVideo>(&calls);
    // The plain pointer is taken before the move, since ownership passes to the manager and the
    // test still needs to change `available` and call the callback.
    RecordingVideo* video = recorder.get();
    ads->SetProvider(std::move(recorder));
    app.Frame();
    // The comparison covers order as well: consent comes before init, and the callback is set
    // last. The flags print as 1 or 0, so "consent 1" means consent was given.
    EXPECT_EQ(calls, (std::vector<std::string>{"consent 1", "init abcdefghi", "callback"}));

    calls.clear();
    app.GetWorld().SetApplicationPaused(true);
    app.GetWorld().SetApplicationPaused(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause 1", "pause 0"}));

    calls.clear();
    Chase::chasers = 1;
    ads->ShowRewarded();
    EXPECT_TRUE(calls.empty()) << "no video while a mob chases";
    // The chase ends before availability is turned off, so each refusal has a single cause.
    Chase::chasers = 0;
    video->available = false;
    ads->ShowRewarded();
    EXPECT_TRUE(calls.empty()) << "none available: nothing";
    video->available = true;
    ads->ShowRewarded();
    EXPECT_EQ(calls, std::vector<std::string>{"show"});

    // Placement 2 without an active map screen: dropped, and no event is sent.
    Params::adsPlacement = 2;
    video->callback();
    // This scene has no InitManager, so there is no init line and any file at all would mean an
    // event was sent.
    EXPECT_FALSE(std::filesystem::exists(app.UserDir() / Analytics::kFileName));

    // A duplicate in a later scene removes itself.
    hm::SceneObject* dup = app.GetWorld().CreateObject("Dup");
    dup->AddComponent<RewardedAdsManager>();
    app.Frame();
    // The instance is still the first manager, so the newcomer did not replace it before it went.
    EXPECT_EQ(RewardedAdsManager::instance.Get(), ads);
    EXPECT_EQ(app.Find("Dup"), nullptr);
}

// The default provider: the card counts down 5 s; a key before the end does nothing, a key
// after it grants the boost of the placement asked for last.
TEST_F(ServicesTest, TheCardGrantsTheBoostOnlyAfterItsEndAndNeverDuringAChase) {
    hm::test::TestAppOptions options;
    options.script =
        "2.00 key Space down\n2.05 key Space up\n"     // during the countdown
        "6.00 key Space down\n6.05 key Space up\n"     // after it: the adrenaline
        "12.00 key Space down\n12.05 key Space up\n"   // placement 3: the markers
        "18.00 key Space down\n18.05 key Space up\n";  // the chase began meanwhile
    TestApp app(hm::Json::parse(R"({"objects": [{"name": "Ads", "components": [
        {"type": "RewardedAdsManager"}]}]})"),
                options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    int adrenaline = 0, markers = 0;
    RewardedAdsManager::adrenalineBoost = [&] { ++adrenaline; };
    RewardedAdsManager::markerBoost = [&] { ++markers; };
    app.Frame();
    auto* ads = app.Get<RewardedAdsManager>("Ads");
    auto* card = app.Get<RewardCard>("Ads");
    // No provider was set before the first frame, so the manager put the card on its own object.
    ASSERT_NE(card, nullptr) << "the default provider is the card";

    Params::adsPlacement = 2;
    ads->ShowRewarded();
    EXPECT_TRUE(card->showing);
    // To about 2.5 s. The key at 2.00 falls inside the 5 s countdown and must leave the card up.
    app.RunFor(2.5);
    EXPECT_TRUE(card->showing) << "no skipping before the end";
    EXPECT_EQ(adrenaline, 0);
    // To about 5.5 s: the countdown is over, but the next key comes only at 6.00, so the card can
    // be closed and is still waiting.
    app.RunFor(3.0);
    EXPECT_TRUE(card->CanClose());
    EXPECT_EQ(adrenaline, 0) << "granted only when the player closes the ended card";
    // To about 6.5 s, past the key at 6.00 that closes the card and grants the boost.
    app.RunFor(1.0);
    EXPECT_FALSE(card->showing);
    EXPECT_EQ(adrenaline, 1);
    std::vector<hm::Json> lines = AnalyticsLines(app);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["event"], "ADS Adrenaline");
    EXPECT_FALSE(lines.back().contains("parameters"));

    Params::adsPlacement = 3;
    // Shown at about 6.5 s, so this countdown ends near 11.5 s, ahead of the key at 12.00.
    ads->ShowRewarded();
    app.RunFor(3.0);  // to 9.5 s, still counting down
    EXPECT_EQ(markers, 0);
    app.RunFor(3.0);  // to 12.5 s
    EXPECT_EQ(markers, 1);
    // Unchanged from the first card, so placement 3 granted the markers alone.
    EXPECT_EQ(adrenaline, 1);

    Params::adsPlacement = 2;
    ads->ShowRewarded();
    // Set after ShowRewarded, which refuses to show anything while a mob chases. The card is up
    // from about 12.5 s, can be closed from about 17.5 s and gets its key at 18.00.
    Chase::chasers = 1;
    app.RunFor(6.0);  // to 18.5 s
    // The key still closes the card during a chase; only the boost is withheld.
    EXPECT_FALSE(card->showing);
    EXPECT_EQ(adrenaline, 1) << "a chase began while the card was up: no boost";
}

}  // namespace
}  // namespace game
