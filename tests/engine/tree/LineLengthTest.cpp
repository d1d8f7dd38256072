// No line of our C++ is wider than 100 columns: clang-format wraps code at that limit but
// leaves string literals (scene JSON in tests, messages) as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hm::test {
namespace {

namespace fs = std::filesystem;

constexpr size_t kColumnLimit = 100;

// Columns of a UTF-8 line: every byte but continuation bytes starts a character.
size_t Columns(const std::string& line) {
    size_t n = 0;
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(SourceLines, NoLineIsWiderThanTheColumnLimit) {
    std::vector<std::string> wide;
    size_t files = 0;
    for (const char* top : {"app", "engine", "game", "tests", "bench"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(HM_SOURCE_DIR) / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                if (Columns(line) > kColumnLimit) {
                    wide.push_back(entry.path().lexically_relative(HM_SOURCE_DIR).string() + ":" +
                                   std::to_string(number) + ": " + std::to_string(Columns(line)) +
                                   " columns");
                }
            }
        }
    }
    EXPECT_GT(files, 100u);
    std::string text;
    for (const std::string& w : wide) text += w + "\n";
    EXPECT_TRUE(wide.empty()) << text;
}

TEST(SourceLines, ColumnsCountCharactersNotBytes) {
    EXPECT_EQ(Columns("abc"), 3u);
    EXPECT_EQ(Columns("1 \xc3\x97 2"), 5u);  // 1 × 2
    EXPECT_EQ(Columns("\xe2\x80\x94"), 1u);  // an em dash
}

}  // namespace
}  // namespace hm::test
