/*
 * Checks that a settings record becomes JSON text and comes back unchanged, and that faulty text
 * costs as little as possible. ToJsonText writes the members in a fixed order with the shortest
 * exact floats. FromJsonText fills a record and a problem text and returns Ok, BadMembers when
 * single members had to be left out, or Unreadable when the text is no object at all. Several
 * tests compare the written text of two records, which covers every written member at once.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/core/Json.h"
#include "game/core/SGameSettings.h"

namespace game {
namespace {

using Result = SGameSettings::ReadResult;

// The stored text of a fresh record, written out by hand: member order, number forms.
constexpr const char* kDefaultText =
    "{\"lang\":\"en\",\"music\":-16.5,\"effects\":0,\"mouse\":1.1,\"quality\":5,"
    "\"difficulty\":0,\"joytype\":0,\"invertmousey\":false,\"smoothing\":true,\"vsync\":true,"
    "\"postprocess\":true,\"antialiasing\":true,\"noise\":true,\"fog\":true,\"bloom\":true,"
    "\"lockfps\":false,\"gamma\":0,\"fov\":65,\"headbob\":true,\"camerashake\":true,"
    "\"runtoggle\":false,\"subtitlesize\":1,\"captions\":false}";

TEST(SGameSettings, DefaultRecordIsTheExactStoredText) {
    // The comparison is by bytes, so a changed default, a new member or another order fails here.
    // Such a change needs the text above updated with it.
    EXPECT_EQ(SGameSettings{}.ToJsonText(), kDefaultText);
}

TEST(SGameSettings, FloatsPrintInTheirShortestExactForm) {
    struct Case {
        float value;
        const char* text;
    };
    // Negative zero keeps its point because a reader may take a bare -0 as a whole number and lose
    // the sign.
    const Case cases[] = {
        {-16.5f, "-16.5"}, {0.0f, "0"},      {-0.0f, "-0.0"},         {1.1f, "1.1"},
        {0.1f, "0.1"},     {-80.0f, "-80"},  {20.0f, "20"},           {0.35f, "0.35"},
        {1e20f, "1e+20"},  {1e-7f, "1e-07"}, {123456.7f, "123456.7"},
    };
    for (const Case& c : cases) {
        SGameSettings s;
        s.gamma = c.value;
        const std::string text = s.ToJsonText();
        // The commas on both sides pin the whole number: without the last one, a search for 0.1
        // would also succeed on 0.15.
        const std::string member = std::string(",\"gamma\":") + c.text + ",";
        EXPECT_NE(text.find(member), std::string::npos) << c.value << " in " << text;
        // An independent reader gives the same float back.
        EXPECT_EQ(std::strtof(c.text, nullptr), c.value);
    }
}

// Floats are compared through their bits because == calls 0.0 and -0.0 equal, which would hide a
// lost sign.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// Every float the writer can write reads back as the same float, bit for bit: the ends of
// the range (the largest's shortest text, 3.4028235e+38, lies just above it), the smallest
// normal, denormals, negative zero, and the one value (with its negative) whose text read
// as a double and then narrowed rounds twice and misses by a step.
TEST(SGameSettings, EveryFloatTheWriterWritesReadsBackBitForBit) {
    using Limits = std::numeric_limits<float>;
    // Built from its bits, so the value does not itself depend on how a decimal literal is
    // rounded.
    const float doubleRounded = std::bit_cast<float>(0x15ae43fdu);  // 7.038531e-26
    // The nextafter entry is the largest denormal, and 16777216 is 2 to the 24th, above which a
    // float can no longer hold every whole number.
    const float values[] = {
        Limits::max(),
        Limits::lowest(),
        Limits::min(),
        -Limits::min(),
        Limits::denorm_min(),
        -Limits::denorm_min(),
        std::nextafter(Limits::min(), 0.0f),
        1e-40f,
        -0.0f,
        0.0f,
        doubleRounded,
        -doubleRounded,
        -16.5f,
        1.1f,
        0.1f,
        123456.7f,
        3e38f,
        16777216.0f,
        -80.0f,
    };
    for (const float v : values) {
        SGameSettings s;
        // The same value goes through three members, so a narrowing mistake in the reading of just
        // one of them still shows.
        s.music = v;
        s.mouse = v;
        s.gamma = v;
        const std::string text = s.ToJsonText();
        SGameSettings back;
        std::string problem;
        ASSERT_EQ(SGameSettings::FromJsonText(text, back, problem), Result::Ok)
            << text << ": " << problem;
        for (const float got : {back.music, back.mouse, back.gamma}) {
            EXPECT_EQ(Bits(got), Bits(v)) << text;
        }
        EXPECT_EQ(back.ToJsonText(), text);
    }
}

TEST(SGameSettings, NonFiniteFloatsAreWrittenAsZeroSoTheTextStaysJson) {
    SGameSettings s;
    s.music = std::nanf("");
    s.effects = INFINITY;
    // JSON has no form for NaN or infinity, so the parse is part of the test: it would fail on
    // such a word.
    const hm::Json j = hm::Json::parse(s.ToJsonText());
    EXPECT_EQ(j["music"].get<double>(), 0.0);
    EXPECT_EQ(j["effects"].get<double>(), 0.0);
}

TEST(SGameSettings, StringsAreEscapedAndUtf8PassesThrough) {
    SGameSettings s;
    // The letters t and r after the hex escapes are no hex digits and so end them. A letter from a
    // to f there would become part of the escape.
    s.lang = "a\"b\\c\n\x01t\xc3\xbcr";
    const std::string text = s.ToJsonText();
    // The 30 bytes are 9 up to and including the value's opening quote, 19 for the escaped string,
    // where the two-byte letter counts twice, and 2 for the closing quote and comma.
    EXPECT_EQ(text.substr(0, 30), "{\"lang\":\"a\\\"b\\\\c\\n\\u0001t\xc3\xbcr\",");
    EXPECT_EQ(hm::Json::parse(text)["lang"].get<std::string>(), s.lang);
}

TEST(SGameSettings, WriteReadWriteGivesTheSameBytes) {
    SGameSettings s;
    // Each value set here differs from its default, so a member that is written but not read back
    // returns to its default and changes the second text.
    s.lang = "tr";
    s.music = -3.3f;
    s.effects = -80;
    s.mouse = 2.75f;
    s.quality = 2;
    s.difficulty = -1;
    s.joytype = 3;
    s.invertmousey = true;
    s.smoothing = false;
    s.vsync = false;
    s.postprocess = false;
    s.antialiasing = false;
    s.noise = false;
    s.fog = false;
    s.bloom = false;
    s.lockfps = true;
    s.gamma = 0.45f;
    const std::string first = s.ToJsonText();
    SGameSettings back;
    std::string problem;
    ASSERT_EQ(SGameSettings::FromJsonText(first, back, problem), Result::Ok) << problem;
    EXPECT_EQ(back.ToJsonText(), first);
    EXPECT_EQ(back.music, -3.3f);
    EXPECT_TRUE(back.lockfps);
    EXPECT_EQ(back.joytype, 3);
}

TEST(SGameSettings, MissingAndUnknownMembersAreNoFault) {
    SGameSettings s;
    std::string problem;
    // Absent members come out at their defaults, and an unknown one is passed over even when it
    // holds an array.
    EXPECT_EQ(SGameSettings::FromJsonText(R"({"lockfps":true,"future":[1,2]})", s, problem),
              Result::Ok);
    EXPECT_TRUE(problem.empty());
    EXPECT_TRUE(s.lockfps);
    EXPECT_EQ(s.music, -16.5f);
    EXPECT_EQ(s.lang, "en");
}

TEST(SGameSettings, MembersOfTheWrongTypeKeepTheirDefaultsAndAreNamed) {
    struct Case {
        const char* text;  // each also holds one good member, music -2
        const char* problem;
    };
    // The value 4294967296 is 2 to the 32nd. Cut down to 32 bits it would turn into 0 and pass for
    // a real quality, so the range has to be checked before narrowing.
    const Case cases[] = {
        {R"({"mouse":"fast","music":-2})", "mouse: expected a number, found a string"},
        {R"({"fog":1,"music":-2})", "fog: expected true or false, found a number"},
        {R"({"quality":2.5,"music":-2})", "quality: expected a whole number in the int range"},
        {R"({"quality":4294967296,"music":-2})",
         "quality: expected a whole number in the int range"},
        {R"({"lang":null,"music":-2})", "lang: expected a string, found null"},
        {R"({"gamma":1e300,"music":-2})", "gamma: expected a number in the float range"},
        // Past the largest float by half a step or more: it would read as infinity.
        {R"({"gamma":3.4028236e38,"music":-2})", "gamma: expected a number in the float range"},
        {R"({"gamma":-3.4028236e38,"music":-2})", "gamma: expected a number in the float range"},
        {R"({"joytype":[1],"music":-2})", "joytype: expected a whole number, found an array"},
    };
    for (const Case& c : cases) {
        SGameSettings s;
        std::string problem;
        EXPECT_EQ(SGameSettings::FromJsonText(c.text, s, problem), Result::BadMembers) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
        EXPECT_EQ(s.music, -2.0f) << "the good member is read all the same: " << c.text;
        // Comparing whole records also shows that the bad member disturbed none of its neighbours.
        SGameSettings expected;
        expected.music = -2;
        EXPECT_EQ(s.ToJsonText(), expected.ToJsonText()) << "the bad one keeps its default";
    }
    SGameSettings s;
    std::string problem;
    EXPECT_EQ(
        SGameSettings::FromJsonText(R"({"music":true,"bloom":"no","quality":3.0})", s, problem),
        Result::BadMembers);
    // Faults are joined by a comma and a space, music before bloom. The 3.0 adds no entry, while
    // 2.5 above does.
    EXPECT_EQ(problem,
              "music: expected a number, found a boolean, bloom: expected true or false, found a "
              "string");
    EXPECT_EQ(s.quality, 3) << "a whole number written with a point is still whole";
}

TEST(SGameSettings, TextThatIsNoObjectGivesTheDefaults) {
    // The first two texts do not parse. The other three are valid JSON, but an array, a string and
    // a number hold no members.
    for (const char* text : {"{\"music\": -2", "not json", "[1,2,3]", "\"en\"", "42"}) {
        SGameSettings s;
        // Starting from 7 shows that the record is reset: a reader that merely returned early
        // would leave the 7 in place.
        s.music = 7;
        std::string problem;
        EXPECT_EQ(SGameSettings::FromJsonText(text, s, problem), Result::Unreadable) << text;
        EXPECT_FALSE(problem.empty());
        EXPECT_EQ(s.ToJsonText(), kDefaultText) << text;
    }
}

}  // namespace
}  // namespace game
