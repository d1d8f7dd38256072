/*
 * Checks the ring of saved games: the current one and two older ones in Prefs, newest first, where
 * storing a new state moves the older ones down a slot. On loading, a text that cannot be read
 * gives way to the next older one, and a text made for other scene lists is refused; in both cases
 * a text is set aside under a key of its own and a log line says why. RestorePreviousSave turns
 * the ring instead of dropping a save. Tests of the load fill the slots by hand between
 * SaveWorld's frame 1 and the start-up load in frame 2.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/save/SaveScene.h"

namespace game {
namespace {

using test::SaveWorld;

constexpr const char* kCurrent = SaveManager::DATA_STRING_NAME;
constexpr const char* kPrevious1 = SaveManager::PREVIOUS_1;
constexpr const char* kPrevious2 = SaveManager::PREVIOUS_2;

int32_t ScoreOf(const std::string& text) {
    SGameData d;
    std::string error;
    EXPECT_TRUE(SGameData::FromJsonText(text, d, error)) << error << ": " << text;
    return d._score;
}

// A complete saved game of `w`'s scene with `score`.
std::string SavedWithScore(SaveWorld& w, int32_t score) {
    // Capture fills the arrays to the lengths of the scene's lists. With a score alone the load
    // would not take the record.
    w.Manager().Capture();
    SGameData d = w.Manager().gameData;
    d._score = score;
    return d.ToJsonText();
}

// The lines the load wrote about saved games it could not use.
std::vector<std::string> LoadReports(const SaveWorld& w) {
    std::vector<std::string> out;
    for (const std::string& line : w.app.Log().Lines()) {
        // The colon matters: a load also logs the plain "SaveManager.LoadGame()" line, which must
        // not count as a report.
        if (line.starts_with("SaveManager.LoadGame:")) out.push_back(line);
    }
    return out;
}

TEST(SaveRing, TheLastThreeSavedGamesAreKeptNewestFirst) {
    SaveWorld w(hm::Json{{"m_UIRestore", test::Ref("RestoreEntry")}});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.app.Frame();
    EXPECT_FALSE(w.Shown("RestoreEntry")) << "nothing to restore yet";
    // A write moves the old text down, so after one save the ring behind the current slot is still
    // empty, and after two PREVIOUS_1 holds score 1. The entry therefore shows from the third pass
    // on. After the fourth save, score 1 has dropped out.
    for (int score = 1; score <= 4; ++score) {
        EXPECT_EQ(w.Shown("RestoreEntry"), score > 2) << "shown once a save is in the ring";
        GameManager::Instance->SetScore(score);
        SaveManager::Save();
        w.app.RunFor(0.2);
    }
    EXPECT_EQ(ScoreOf(w.Stored(kCurrent)), 4);
    EXPECT_EQ(ScoreOf(w.Stored(kPrevious1)), 3);
    EXPECT_EQ(ScoreOf(w.Stored(kPrevious2)), 2);
    // The same state again moves nothing along.
    SaveManager::Save();
    w.app.RunFor(0.2);
    EXPECT_EQ(ScoreOf(w.Stored(kPrevious1)), 3);
    EXPECT_EQ(ScoreOf(w.Stored(kPrevious2)), 2);
    EXPECT_TRUE(SaveManager::HasSavedGame());
    EXPECT_TRUE(SaveManager::HasPreviousSave());
}

TEST(SaveRing, AnUnreadableSavedGameFallsBackToTheNewestGoodOneWithOneLogLine) {
    const std::string cut = "{\"_health\":100,\"_score\":9,\"_player\":{\"a\":1,\"p\":[1,";
    const struct {
        const char* what;
        bool currentBad, previous1Bad;
        int loadedScore;  // 0: none, a new game
    } cases[] = {
        {"current cut off", true, false, 2},
        {"current and previous cut off", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveWorld w;
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        w.Prefs().SetString(kCurrent, c.currentBad ? cut : SavedWithScore(w, 3));
        // The extra 2 makes the two bad texts differ, so the checks below can tell which one was
        // kept.
        w.Prefs().SetString(kPrevious1, c.previous1Bad ? cut + "2" : SavedWithScore(w, 2));
        w.Prefs().SetString(kPrevious2, SavedWithScore(w, 1));
        w.app.Frame();  // the start-up load
        EXPECT_EQ(GameManager::Instance->Score(), c.loadedScore);
        const auto reports = LoadReports(w);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("\"Game_Data_0\" cannot be read (at character"),
                  std::string::npos)
            << reports[0];
        // The good one is current now and the store on disk says so.
        hm::Prefs disk;
        ASSERT_TRUE(disk.Open(w.Prefs().File()));
        EXPECT_EQ(ScoreOf(disk.GetString(kCurrent)), c.loadedScore);
        // Nothing the player had is gone unseen: the last bad text is kept, any other
        // is in the log line.
        const std::string kept = disk.GetString(SaveManager::UNREADABLE);
        // UNREADABLE has room for one text, so a second bad one replaces the first.
        EXPECT_EQ(kept, c.previous1Bad ? cut + "2" : cut);
        if (c.previous1Bad) {
            EXPECT_NE(reports[0].find(cut), std::string::npos);
        }
        // Bad, 2, 1 becomes 2, 1, empty; bad, bad, 1 becomes 1, empty, empty.
        EXPECT_FALSE(disk.HasKey(kPrevious2)) << "the ring closed up";
    }
}

TEST(SaveRing, WithNoGoodSaveLeftANewGameStartsAndTheBadTextIsKept) {
    SaveWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.Prefs().SetString(kCurrent, "{\"_player\":");
    w.app.Frame();
    EXPECT_TRUE(w.app.Log().Contains("SaveManager.NewGame()"));
    EXPECT_EQ(w.Stored(SaveManager::UNREADABLE), "{\"_player\":");
    // The bad text is moved, not copied, and the new game started here does not fill the slot.
    EXPECT_FALSE(w.Prefs().HasKey(kCurrent));
    EXPECT_EQ(LoadReports(w).size(), 1u);
}

TEST(SaveRing, ASaveFromOtherListsIsReportedAndSetAsideNeverApplied) {
    // The change is made to a captured record that would otherwise fit, so it is the sole ground
    // for a refusal. z is 7 against the scene's -10, which shows whether the save was applied.
    auto moved = [](SaveWorld& w, auto change) {
        w.Manager().Capture();
        SGameData d = w.Manager().gameData;
        d._player->p = std::array<float, 3>{7, 0, 7};
        change(d);
        return d.ToJsonText();
    };
    const struct {
        const char* what;
        void (*change)(SGameData&);
        const char* reason;  // empty: it fits and is applied
    } cases[] = {
        {"other fingerprint", [](SGameData& d) { d._lists = "0123456789abcdef"; },
         "written by other lists of this level (fingerprint 0123456789abcdef"},
        {"no fingerprint, a door too many",
         [](SGameData& d) {
             // With no fingerprint to compare, the array lengths decide: two doors against one in
             // the scene.
             d._lists.reset();
             d._doors->push_back(d._doors->front());
         },
         "_doors holds 2 entries for 1 in the scene's list"},
        {"no fingerprint, signals missing",
         [](SGameData& d) {
             d._lists.reset();
             // An absent array counts as 0 entries, so it is refused where the scene's list has
             // some.
             d._sig.reset();
         },
         "_sig holds 0 entries for 1"},
        {"no fingerprint, arrays that fit", [](SGameData& d) { d._lists.reset(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveWorld w;
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        const std::string text = moved(w, c.change);
        w.Prefs().SetString(kCurrent, text);
        const bool fits = std::string(c.reason).empty();
        // Asked before the load, this must already judge by the same rules, or it would promise a
        // save that the load then refuses.
        EXPECT_EQ(SaveManager::HasSavedGame(), fits);
        w.app.Frame();
        const float z = w.PlayerRef().GetTransform().Position().z;
        if (fits) {
            EXPECT_NEAR(z, 7, 0.1);
            EXPECT_TRUE(LoadReports(w).empty());
            continue;
        }
        EXPECT_NEAR(z, -10, 0.1) << "not applied";
        EXPECT_TRUE(w.app.Log().Contains("SaveManager.NewGame()"));
        const auto reports = LoadReports(w);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(c.reason), std::string::npos) << reports[0];
        EXPECT_EQ(w.Stored(SaveManager::OTHER_LISTS), text);
    }
}

TEST(SaveRing, TheFingerprintFollowsTheLists) {
    SaveWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    SaveManager& m = w.Manager();
    const std::string first = m.ListsFingerprint();
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(m.ListsFingerprint(), first) << "the same lists, the same print";
    // With equal lengths, a print made of the counts alone would miss this swap. Each change is
    // undone before the next, so one difference is tested at a time.
    std::swap(m.m_Actives, m.m_Items);  // two lists of one length trade places
    EXPECT_NE(m.ListsFingerprint(), first);
    std::swap(m.m_Actives, m.m_Items);
    std::swap(m.m_Signals[0], m.m_Signals[1]);  // the receiver moves to another index
    EXPECT_NE(m.ListsFingerprint(), first);
    std::swap(m.m_Signals[0], m.m_Signals[1]);
    m.m_Triggers.push_back(m.m_Triggers[0]);
    EXPECT_NE(m.ListsFingerprint(), first);
    m.m_Triggers.pop_back();
    EXPECT_EQ(m.ListsFingerprint(), first);
}

TEST(SaveRing, RestoringThePreviousSaveGoesRoundTheRingAndLosesNothing) {
    SaveWorld w(hm::Json{{"m_Loader", test::Ref("Loader")}}, {});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.app.Frame();
    EXPECT_FALSE(SaveManager::HasPreviousSave());
    EXPECT_FALSE(SaveManager::RestorePreviousSave());
    for (int score = 1; score <= 3; ++score) {
        GameManager::Instance->SetScore(score);
        SaveManager::Save();
        w.app.RunFor(0.2);
    }
    auto ring = [&] {
        return std::vector<int32_t>{ScoreOf(w.Stored(kCurrent)), ScoreOf(w.Stored(kPrevious1)),
                                    ScoreOf(w.Stored(kPrevious2))};
    };
    ASSERT_EQ(ring(), (std::vector<int32_t>{3, 2, 1}));
    w.Manager().m_Loader = nullptr;  // applied in place, to see the score
    EXPECT_TRUE(SaveManager::RestorePreviousSave());
    // The current save goes to the far end and the others move up: 3, 2, 1 turns into 2, 1, 3.
    // Three restores come back to the start, as the last ring check shows.
    EXPECT_EQ(ring(), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(GameManager::Instance->Score(), 2);
    EXPECT_TRUE(SaveManager::RestorePreviousSave());
    EXPECT_EQ(ring(), (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(GameManager::Instance->Score(), 1);
    // With a loader the scene is loaded again instead: the loader object comes on.
    w.Manager().m_Loader = w.Object("Loader");
    // The ring has to turn here already, since a scene that starts up reads the current slot in
    // its second frame.
    EXPECT_TRUE(SaveManager::RestorePreviousSave());
    EXPECT_EQ(ring(), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_TRUE(w.Shown("Loader"));
}

}  // namespace
}  // namespace game
