// Checks over the language tables the game ships: each translation must say what the
// English text says in the same shape, or a box shows a raw placeholder, loses a line or
// goes blank in one language only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "game/localization/LocalizationData.h"

namespace game {
namespace {

namespace fs = std::filesystem;

const fs::path kTables = fs::path(HM_SOURCE_DIR) / "data" / "Resources" / "Localization";
const std::vector<std::string> kTranslations{"fr", "de", "pt", "ru", "es", "tr"};

// The table of one language as written: key -> text, or an error naming the file.
struct ShippedTable {
    std::map<std::string, std::string> texts;
    std::string error;
};

ShippedTable ReadTable(const std::string& code) {
    ShippedTable table;
    const fs::path file = kTables / (code + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        table.error = file.string() + ": cannot be read";
        return table;
    }
    std::stringstream text;
    text << in.rdbuf();
    const hm::Json json = hm::Json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        table.error = file.string() + ": not a JSON object";
        return table;
    }
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            table.error += code + ".json: " + key + " is not a text\n";
            continue;
        }
        table.texts[key] = value.get<std::string>();
    }
    return table;
}

// Placeholders the game fills in ("%count%", "{0}"), in order of appearance.
std::vector<std::string> Placeholders(const std::string& text) {
    static const std::regex kPlaceholder(R"(%[A-Za-z_]+%|\{[0-9]+\})");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder);
         it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Line breaks as the tables write them: the two characters backslash and n.
int LineBreaks(const std::string& text) {
    int count = 0;
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2)) {
        ++count;
    }
    return count;
}

TEST(ShippedTables, EveryTableIsAnObjectOfTextsUnderDeclaredKeys) {
    std::vector<std::string> codes{"en"};
    codes.insert(codes.end(), kTranslations.begin(), kTranslations.end());
    for (const std::string& code : codes) {
        const ShippedTable table = ReadTable(code);
        EXPECT_TRUE(table.error.empty()) << table.error;
        EXPECT_FALSE(table.texts.empty()) << code << ".json holds no texts";
        for (const auto& [key, text] : table.texts) {
            EXPECT_GE(LocalizationData::IndexOf(key), 0) << code << ".json: undeclared " << key;
        }
    }
}

TEST(ShippedTables, EveryEnglishTextIsTranslatedInTheSameShape) {
    const ShippedTable english = ReadTable("en");
    ASSERT_TRUE(english.error.empty()) << english.error;
    for (const std::string& code : kTranslations) {
        const ShippedTable table = ReadTable(code);
        ASSERT_TRUE(table.error.empty()) << table.error;
        for (const auto& [key, source] : english.texts) {
            if (source.empty()) continue;
            const auto found = table.texts.find(key);
            if (found == table.texts.end() || found->second.empty()) {
                ADD_FAILURE() << code << ".json: no text for " << key;
                continue;
            }
            const std::string& text = found->second;
            EXPECT_EQ(Placeholders(text), Placeholders(source))
                << code << ".json: placeholders of " << key << " differ: " << text;
            EXPECT_EQ(LineBreaks(text), LineBreaks(source))
                << code << ".json: line breaks of " << key << " differ: " << text;
        }
    }
}

}  // namespace
}  // namespace game
