/*
 * Pins down the text a saved game is stored as, in both directions. SGameData::ToJsonText must
 * give compact JSON with a fixed key order, floats rounded to four places and strings escaped.
 * FromJsonText must read that text back, pass over whitespace and unknown keys, and refuse broken
 * text without touching the record. An absent field is kept apart from one that is empty or 0,
 * which is why many checks ask whether an optional holds a value. Some texts are also read by
 * hm::Json, so that writer and reader cannot agree on something that is not JSON.
 */
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <locale>
#include <string>

#include "engine/core/Json.h"
#include "game/save/SGameData.h"
#include "game/save/SaveTextWriter.h"

namespace game {
namespace {

SGameData Read(std::string_view text) {
    SGameData d;
    std::string error;
    EXPECT_TRUE(SGameData::FromJsonText(text, d, error)) << error << "\n" << text;
    return d;
}

// A comma as the decimal point, as in many of the players' languages.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// A record with every field and array filled, with awkward values.
SGameData FullRecord() {
    SGameData d;
    d._health = 37.5f;
    d._look_y = -12.34567f;
    d._score = -2147483647 - 1;
    d._inventory = "k1:1|trp:3";
    d._fuot = 0;
    d._clr = 1;
    STransform player;
    player.p = {{1.23456f, -0.00004f, 1e6f}};
    player.r = {{0.7071068f, 0, 0.7071068f, 0}};
    d._player = player;
    d._actives = {{SRoot{1}, SRoot{0}, SRoot{7}}};
    // Present but empty: it must come out as [] and not be left out like an absent array.
    d._enables = std::vector<SRoot>{};
    d._items = {{SRoot{0}}};
    d._ptrans = {{SRoot{1}}};
    d._fakits = {{SRoot{1}, SRoot{1}}};
    d._powders = {{SRoot{0}}};
    d._triggers = {{SRoot{1}}};
    d._notes = {{SRoot{0}}};
    d._objects = {{player}};
    SDoor door;
    door.r = {{1, 0, 0, 0}};
    door.op = 1;
    door.fr = 0;
    door.key = "k\"1\\";
    SDoor keyless;
    keyless.key = "";
    d._doors = {{door, keyless}};
    STrap trap;
    trap.en = 1;
    d._traps = {{trap}};
    SMob mob;
    mob.h = -3.25f;
    mob.a = 0;
    d._mobs = {{mob}};
    d._sig = {{SSignal{{1}, 42}}};
    d._anim = {{SRoot{1}}};
    d._au = {{SRoot{0}}};
    d._lists = "0123456789abcdef";
    return d;
}

// The player and the arrays of a fresh record hold no value and are left out, not written as null
// or []. The two strings are written because the defaults set them, even the empty inventory.
TEST(SaveFormat, AFreshRecordWritesOnlyItsSevenScalarFields) {
    EXPECT_EQ(SGameData{}.ToJsonText(),
              "{\"_health\":100,\"_look_y\":0,\"_score\":0,\"_music\":\"Ambience15\","
              "\"_inventory\":\"\",\"_fuot\":1,\"_clr\":0}");
}

TEST(SaveFormat, FloatsAreRoundedToFourPlacesAndWrittenShortestWithAPoint) {
    // The writer never goes through the C++ locale: a comma locale changes nothing.
    const std::locale before = std::locale::global(std::locale(std::locale(), new CommaDecimal));
    // 0.03125 and 0.09375 are exact in binary, so times 10000 they are true ties: 312.5 goes to
    // 312 and 937.5 to 938. 123456.789f is really 123456.7890625 and its neighbours are 0.0078125
    // away, so two decimals already name it and .7891 would be longer than needed. JSON has no NaN
    // or infinity, hence the 0.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {100, "100"},
        {-16.5f, "-16.5"},
        {0.25f, "0.25"},
        {1.23456f, "1.2346"},
        {-2.71828f, "-2.7183"},
        {0.1f, "0.1"},
        {0.03125f, "0.0312"},  // an exact midpoint rounds to even, down...
        {0.09375f, "0.0938"},  // ...and up
        {0.00004f, "0"},
        {-0.00004f, "0"},  // no "-0"
        {123456.789f, "123456.79"},
        {1e10f, "10000000000"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {std::numeric_limits<float>::infinity(), "0"},
    };
    for (const auto& c : cases) {
        std::string out;
        SaveTextWriter::AppendFloat(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
        // What is written reads back to the rounded value exactly.
        const std::string text = "{\"_health\":" + out + "}";
        // For NaN this holds only because RoundTo4Places gives 0 as well, since a NaN equals
        // nothing, not even itself.
        EXPECT_EQ(Read(text)._health, SaveTextWriter::RoundTo4Places(c.value)) << text;
    }
    // The global locale outlives the test and would reach those run after it. The checks above are
    // EXPECTs, which do not return early, so a failed case still gets here.
    std::locale::global(before);
}

TEST(SaveFormat, EveryFloatReadsBackAsItsRoundingFromTheShortestText) {
    // Across the ranges the game's values take: what is written reads back to the float
    // nearest the 4-place decimal, and no shorter text would do.
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        const float scale = std::array<float, 5>{1, 10, 600, 1e5f, 1e9f}[next() % 5];
        const float v = (static_cast<float>(next() % 2000001) / 1000000.0f - 1) * scale;
        std::string out;
        SaveTextWriter::AppendFloat(out, v);
        float back = 0;
        const auto read = std::from_chars(out.data(), out.data() + out.size(), back);
        ASSERT_EQ(read.ptr, out.data() + out.size()) << out;
        ASSERT_EQ(back, SaveTextWriter::RoundTo4Places(v)) << v << " -> " << out;
        // The four-place decimal as a long double, rounded to float in one step.
        const long double units =
            std::nearbyintl(static_cast<long double>(v) * 10000.0L);  // ties to even
        // A float has 24 significant bits and 10000 needs 14, so the product is exact even in a
        // 53-bit long double and the ties are real ones. Rounding to float twice could land on a
        // neighbour.
        ASSERT_EQ(back, static_cast<float>(units / 10000.0L)) << v << " -> " << out;
        char shortest[64];
        const auto s =
            std::to_chars(shortest, shortest + sizeof shortest, back, std::chars_format::fixed);
        // Without a precision, to_chars gives the shortest digits that name the float. The fixed
        // format keeps 100000 from being measured against 1e+05.
        ASSERT_LE(out.size(), static_cast<size_t>(s.ptr - shortest)) << v << " -> " << out;
    }
}

TEST(SaveFormat, APositionComesBackToFourPlacesAndARotationKeepsWFirst) {
    SGameData d;
    STransform t;
    t.p = {{1.23456f, 0, 0}};
    t.r = {{1, 0, 0, 0}};  // unrotated
    d._player = t;
    d._objects = {{t}};
    const std::string text = d.ToJsonText();
    EXPECT_NE(text.find("\"_player\":{\"a\":1,\"p\":[1.2346,0,0],\"r\":[1,0,0,0]}"),
              std::string::npos)
        << text;
    const SGameData back = Read(text);
    ASSERT_TRUE(back._player && back._player->p && back._player->r);
    EXPECT_EQ((*back._player->p)[0], 1.2346f);
    EXPECT_EQ(*back._player->r, (std::array<float, 4>{1, 0, 0, 0}));
    EXPECT_EQ(back._objects->at(0).r, back._player->r);
}

TEST(SaveFormat, StringsEscapeQuotesBackslashesAndControlCharacters) {
    // The value with a zero byte is built from a count, because a plain literal would end the
    // string there. U+0085 and U+00A0 both start with the byte C2, so the writer has to look at
    // the whole character to escape just the first of them.
    const struct {
        std::string value;
        const char* text;
    } cases[] = {
        {"plain ключ", "\"plain ключ\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\b", "\"a\\\\b\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001F\\u007F\""},
        {std::string(1, '\0'), "\"\\u0000\""},
        {"\xC2\x85|\xC2\xA0", "\"\\u0085|\xC2\xA0\""},  // C1 control escaped, no-break space not
        {"/", "\"/\""},
    };
    for (const auto& c : cases) {
        std::string out;
        SaveTextWriter::AppendString(out, c.value);
        EXPECT_EQ(out, c.text);
        SGameData d;
        d._inventory = c.value;
        const SGameData back = Read(d.ToJsonText());
        EXPECT_EQ(back._inventory, c.value) << out;
        // A general JSON reader reads the same text.
        EXPECT_EQ(hm::Json::parse(out).get<std::string>(), c.value) << out;
    }
    // Escapes another writer may use are read too.
    EXPECT_EQ(Read(R"({"_inventory":"\/\u00e9\ud83d\ude00"})")._inventory, "/é😀");
}

TEST(SaveFormat, ReadingSkipsWhitespaceAndUnknownKeysAndRunsNoDefaults) {
    // The unknown value has "}]" inside a string, so skipping it by counting brackets alone would
    // go wrong there.
    const SGameData d = Read(
        " {\n\t\"_score\" : 5 ,\"_future\": {\"x\": [1, {\"y\": \"}]\"}, null, true, -1.5e3]},\r\n"
        "  \"_player\" : { \"p\" : [ 1 , 2 , 3 ] , \"new\" : false } ,"
        "  \"_doors\": [ { } ], \"_mobs\": [{\"h\": 20, \"a\": 1}] } \n");
    EXPECT_EQ(d._score, 5);
    // Absent keys read as 0 or none, not as the class defaults.
    EXPECT_EQ(d._health, 0);
    // A fresh record has 1 here and 100 for the health, so 0 shows that the defaults did not leak
    // into what was read.
    EXPECT_EQ(d._fuot, 0);
    EXPECT_FALSE(d._music);
    EXPECT_FALSE(d._inventory);
    EXPECT_FALSE(d._actives);
    ASSERT_TRUE(d._player);
    EXPECT_EQ(d._player->a, 0);
    EXPECT_EQ(*d._player->p, (std::array<float, 3>{1, 2, 3}));
    EXPECT_FALSE(d._player->r);
    ASSERT_EQ(d._doors->size(), 1u);
    EXPECT_FALSE(d._doors->at(0).key);
    EXPECT_FALSE(d._doors->at(0).r);
    EXPECT_EQ(d._mobs->at(0).h, 20);
    // What was absent stays absent when written again.
    EXPECT_EQ(d.ToJsonText(),
              "{\"_health\":0,\"_look_y\":0,\"_score\":5,\"_fuot\":0,\"_clr\":0,"
              "\"_player\":{\"a\":0,\"p\":[1,2,3]},\"_doors\":[{\"a\":0,\"op\":0,\"fr\":0}],"
              "\"_mobs\":[{\"a\":1,\"h\":20}]}");
}

// A fresh record would carry Ambience15. Reading has to clear that, and changing other fields must
// not bring it back.
TEST(SaveFormat, ARecordReadWithoutMusicWritesNoMusic) {
    SGameData d = Read(R"({"_health":50,"_player":{"a":1}})");
    EXPECT_FALSE(d._music);
    d._health = 75;  // a later save overwrites fields in place
    d._inventory = "";
    const std::string text = d.ToJsonText();
    EXPECT_EQ(text.find("_music"), std::string::npos) << text;
    EXPECT_NE(text.find("\"_inventory\":\"\""), std::string::npos) << text;
}

TEST(SaveFormat, SaveLoadSaveGivesTheSameBytes) {
    const std::string first = FullRecord().ToJsonText();
    // The first text is already rounded (1.23456f went out as 1.2346, -0.00004f as 0), so a second
    // round has nothing left to change.
    const std::string second = Read(first).ToJsonText();
    EXPECT_EQ(second, first);
    EXPECT_EQ(first.find_first_of(" \n\t\r"), std::string::npos) << "no whitespace: " << first;
    // It is plain JSON: a general reader agrees on the shape.
    const hm::Json j = hm::Json::parse(first);
    EXPECT_EQ(j["_score"], -2147483648LL);
    EXPECT_EQ(j["_doors"][0]["key"], "k\"1\\");
    EXPECT_EQ(j["_doors"][0]["r"], hm::Json::parse("[1,0,0,0]"));
    EXPECT_EQ(j["_mobs"][0]["h"], -3.25);
    EXPECT_EQ(j["_sig"][0]["s"], 42);
    EXPECT_EQ(j["_enables"], hm::Json::array());
}

TEST(SaveFormat, TextThatIsNotARecordIsRefusedWithItsPlaceAndLeavesTheRecordAlone) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "no text"},
        {"  ", "no text"},
        {"[1,2]", "at character 1: expected '{'"},
        {"{\"_health\":100", "expected ',' or '}'"},  // cut off mid-write
        {"{\"_health\":1.5.2}", "expected ',' or '}'"},
        {"{\"_score\":1.5}", "expected a whole number"},
        {"{\"_score\":4294967296}", "does not fit 32 bits"},
        {"{\"_health\":1e99}", "out of range"},
        {"{\"_inventory\":\"abc}", "not closed"},
        {"{\"_inventory\":\"a\\qb\"}", "unknown escape"},
        {"{\"_inventory\":\"a\nb\"}", "control character"},
        {"{\"_player\":{\"p\":[1,2]}}", "expected 3 numbers"},
        {"{\"_player\":{\"r\":[1,2,3,4,5]}}", "more than 4 numbers"},
        {"{\"_doors\":{}}", "expected '['"},
        {"{\"_health\":100}x", "text after the record"},
        {"{\"_x\":tru}", "expected a value"},
        {"{_health:1}", "expected a string"},
    };
    for (const auto& c : cases) {
        // 99 marks the record as untouched. In the case with the trailing x the whole object has
        // been read before the error shows, so results may reach d only after the last check.
        SGameData d;
        d._score = 99;
        std::string error;
        EXPECT_FALSE(SGameData::FromJsonText(c.text, d, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(d._score, 99) << c.text;
    }
    // Nesting in unknown keys is bounded instead of running the stack out.
    std::string deep = "{\"_x\":" + std::string(100000, '[') + "}";
    SGameData d;
    std::string error;
    EXPECT_FALSE(SGameData::FromJsonText(deep, d, error));
    // The 100000 brackets are never closed, so this message, rather than one about a missing
    // bracket, shows that reading stopped on the way in.
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

}  // namespace
}  // namespace game
