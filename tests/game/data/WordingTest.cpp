// The project's files speak of the game's own subsystems, never of a design document's
// numbered sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace game {
namespace {

namespace fs = std::filesystem;

TEST(Wording, NoFileSpeaksOfTheDesignDocumentOrItsNumberedSections) {
    const fs::path root(HM_SOURCE_DIR);
    const std::set<std::string> textKinds{".md",   ".h",  ".cpp", ".cmake", ".txt",
                                          ".json", ".py", ".sh",  ".glsl",  ".input"};
    // Case is ignored. This file lies under tests and is scanned too: the brackets and the \b
    // before each word keep this line from matching itself, and a comment here that spelled out a
    // match would fail the test.
    const std::regex banned(R"(\bpart[s]? [0-9]|\bs[p]ec(s|ification)?\b|\bpart[s]')",
                            std::regex::icase);
    int files = 0;
    std::string found;
    for (const char* top : {"app", "bench", "cmake", "data", "docs", "engine", "game", "scripts",
                            "tests", "README.md", "CMakeLists.txt"}) {
        const fs::path start = root / top;
        if (!fs::exists(start)) continue;
        auto check = [&](const fs::path& file) {
            const std::string name = file.filename().string();
            // The bare names are let through because the extension test alone would skip scripts
            // that have none.
            if (!textKinds.count(file.extension().string()) && name != "CMakeLists.txt" &&
                name != "test" && name != "play" && name != "install-deps")
                return;
            std::ifstream in(file);
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                // Lines are searched one at a time, so a phrase broken across two lines goes
                // unnoticed.
                if (std::regex_search(line, banned))
                    found += "\n  " + fs::relative(file, root).string() + ":" + std::to_string(n) +
                             ": " + line;
            }
            ++files;
        };
        // A directory iterator throws on a plain file such as README.md, so those are checked
        // directly.
        if (fs::is_regular_file(start)) {
            check(start);
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(start)) {
            if (entry.is_regular_file()) check(entry.path());
        }
    }
    // Guards against passing because hardly anything was read; skipped files are not counted.
    EXPECT_GT(files, 100);
    EXPECT_TRUE(found.empty()) << "say which subsystem, not which section:" << found;
}

}  // namespace
}  // namespace game
