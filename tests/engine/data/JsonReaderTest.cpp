// The one JSON reader every file kind goes through: whatever the text, the answer is the
// document or one error that names the line and column, never an exception that ends the
// game, a stack overflow or a document built to any depth.
#include <gtest/gtest.h>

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
        Json doc = Json::array({1});
        std::string error;
        EXPECT_FALSE(ParseJsonText(c.text, doc, error)) << c.error;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(doc, Json::array({1})) << "a failed read leaves the document alone";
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
        Json doc;
        std::string error;
        EXPECT_TRUE(ParseJsonText(c.text, doc, error)) << error;
        EXPECT_EQ(doc, c.expected);
    }
}

}  // namespace
}  // namespace hm
