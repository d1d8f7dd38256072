// The one JSON reader every file kind goes through: whatever the text, the answer is the
// document or one error that names the line and column, never an exception that ends the
// game, a stack overflow or a document built to any depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/data/JsonFile.h"

namespace hm {
namespace {

std::string Nested(size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonReader, BrokenTextsAreLocatedErrors) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"{\"a\": 1e400}", "line 1, column 11: number overflow parsing '1e400'"},
        {"{\n  \"a\": [0, -1e400]\n}", "line 2, column 17: number overflow parsing '-1e400'"},
        // The number is quoted only so far: an error is one line a person can read.
        {"[1" + std::string(10000, '0') + "]",
         "line 1, column 10002: number overflow parsing '1" + std::string(134, '0') + "..."},
        {Nested(100000), "line 1, column 65: nested deeper than 64 levels"},
        {"{\"a\": " + Nested(100000) + ", \"b\": 1, \"c\": 2}",
         "line 1, column 70: nested deeper than 64 levels"},
        {Nested(65), "line 1, column 65: nested deeper than 64 levels"},
        {"[\"\xff\"]",
         "line 1, column 3: syntax error while parsing value - invalid string: ill-formed UTF-8 "
         "byte; last read: '\"<xFF>'"},
        {"[\"\\ud800\"]",
         "line 1, column 9: syntax error while parsing value - invalid string: surrogate "
         "U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: '\"\\ud800\"'"},
        {"{\"a\": ",
         "line 1, column 7: syntax error while parsing value - unexpected end of input; expected "
         "'[', '{', or a literal"},
        {"",
         "line 1, column 1: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
    };
    for (const auto& c : cases) {
        const Result<Json> parsed = ParseJsonText(c.text);
        EXPECT_EQ(parsed.status.Errors(), std::vector<std::string>{c.error});
        EXPECT_TRUE(parsed.value.is_null()) << "a failed read keeps nothing of the text";
    }
}

TEST(JsonReader, TheDepthLimitCountsOnlyNesting) {
    const struct {
        std::string text;
        Json expected;
    } cases[] = {
        {Nested(kMaxJsonDepth, "7"), Json::parse(Nested(kMaxJsonDepth, "7"))},
        // Brackets inside strings, escaped quotes included, are text.
        {"[\"" + std::string(200, '[') + "\\\"{{{\"]",
         Json::array({std::string(200, '[') + "\"{{{"})},
        {"[1e308, -1e308, 18446744073709551615]",
         Json::array({1e308, -1e308, 18446744073709551615ull})},
    };
    for (const auto& c : cases) {
        const Result<Json> parsed = ParseJsonText(c.text);
        EXPECT_TRUE(parsed) << parsed.status.Text();
        EXPECT_EQ(parsed.value, c.expected);
    }
}

// The classic cases of JSON parser conformance, as a table of our own: what must be read,
// what must be refused, and what the standard leaves open, each handled cleanly.
TEST(JsonReader, ConformanceCases) {
    const char* const mustAccept[] = {
        "[]",
        "{}",
        "[null]",
        "[true, false]",
        "[0]",
        "[-0]",
        "[-0.0]",
        "[1E22]",
        "[1e-2]",
        "[1E+2]",
        "[123.456e78]",
        "[-123]",
        "[\"\"]",
        "[\"\\u0000\"]",
        "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]",
        "[\"\\u00e9\\u20ac\"]",
        "[\"\\ud83d\\ude00\"]",
        "[\"\xf0\x9f\x98\x80\"]",
        "{\"a\": [1, {\"b\": null}]}",
        " [1] ",
        "\t\n\r [1]\n",
        "{\"\": 0}",
        "[[], [[]], {}]",
        "\"a string alone\"",
        "7",
        "null",
    };
    const char* const mustReject[] = {
        "[",
        "]",
        "[1,]",
        "[,1]",
        "[1 2]",
        "{\"a\" 1}",
        "{\"a\": 1,}",
        "{a: 1}",
        "{'a': 1}",
        "['a']",
        "[01]",
        "[1.]",
        "[.1]",
        "[-]",
        "[+1]",
        "[1e]",
        "[0x10]",
        "[NaN]",
        "[Infinity]",
        "[-Infinity]",
        "[\"\\x41\"]",
        "[\"tab\there\"]",
        "[\"line\nbreak\"]",
        "[\"\\u12\"]",
        "[tru]",
        "[True]",
        "[nul]",
        "[1] [2]",
        "[1] x",
        "{\"a\": 1} }",
        "",
        "[\"\\ud800\"]",
        "[\"\\udc00\\ud800\"]",
        "[\"\xc3\x28\"]",
        "[\"\xed\xa0\x80\"]",
        "[\"\xf8\x88\x80\x80\x80\"]",
        "[\"\xc0\xaf\"]",
        "[1e400]",
        "[-1e400]",
        "// c\n[1]",
    };
    for (const char* text : mustAccept) {
        const Result<Json> parsed = ParseJsonText(text);
        EXPECT_TRUE(parsed) << text << ": " << parsed.status.Text();
    }
    for (const char* text : mustReject) {
        const Result<Json> parsed = ParseJsonText(text);
        ASSERT_EQ(parsed.status.Count(), 1u) << text;
        EXPECT_EQ(parsed.status.Text().rfind("line ", 0), 0u)
            << text << ": " << parsed.status.Text();
    }
    // Left open by the standard; ours: the nearest double, 64-bit whole numbers, the last of
    // two equal keys, a leading byte-order mark skipped, nesting up to kMaxJsonDepth.
    const struct {
        const char* text;
        Json expected;
    } defined[] = {
        {"[1.000000000000000000000000000001]", Json::array({1.0})},
        {"[1e-400]", Json::array({0.0})},
        {"[9223372036854775807]", Json::array({INT64_MAX})},
        {"[18446744073709551616]", Json::array({18446744073709551616.0})},
        {"{\"a\": 1, \"a\": 2}", Json{{"a", 2}}},
        {"\xef\xbb\xbf[1]", Json::array({1})},  // a byte-order mark is skipped
    };
    for (const auto& c : defined) {
        const Result<Json> parsed = ParseJsonText(c.text);
        EXPECT_TRUE(parsed) << c.text << ": " << parsed.status.Text();
        EXPECT_EQ(parsed.value, c.expected) << c.text;
    }
}

}  // namespace
}  // namespace hm
