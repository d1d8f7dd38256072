// The layers of docs/engine/layers.md against the tree's includes and the build's include
// trees, and the checker itself on a small tree of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/engine/tree/LayerTable.h"

namespace hm::test {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    // A file that cannot be opened gives an empty string rather than an error; the row count in
    // ShippedTable catches that for the document.
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // check reads it. An existing file is overwritten.
    std::ofstream(file) << text;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

LayerTable ShippedTable() {
    std::vector<std::string> errors;
    LayerTable table = LayerTable::Parse(Read(HM_SOURCE_DIR "/docs/engine/layers.md"), errors);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
    // A document whose table is not recognised gives no rows and no errors, and the tests over it
    // would then pass without checking anything. EXPECT is used because ASSERT cannot return from
    // a function with a result.
    EXPECT_GT(table.Rows().size(), 10u);
    return table;
}

TEST(Layers, TheTreeIncludesOnlyWhatTheTableAllows) {
    const LayerTable table = ShippedTable();
    const std::vector<std::string> problems = table.Check(HM_SOURCE_DIR);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// What the compiler lets each library include is what its row allows.
TEST(Layers, EachLibraryIncludeTreeMatchesItsRow) {
    const LayerTable table = ShippedTable();
    for (const LayerTable::Row& row : table.Rows()) {
        std::set<std::string> expected = table.Below(row.folder);
        // Below leaves out the folder itself, but a library must also reach its own headers.
        expected.insert(row.folder);
        ASSERT_FALSE(row.libraries.empty()) << row.folder;
        for (const std::string& library : row.libraries) {
            const fs::path tree = fs::path(HM_BINARY_DIR) / "layers" / library;
            // A missing tree stops the test here, as the directory iterator below would throw on
            // it.
            ASSERT_TRUE(fs::is_directory(tree)) << tree << ": no include tree for " << library;
            std::set<std::string> linked;
            for (const auto& entry : fs::recursive_directory_iterator(tree)) {
                // Each link's path within the tree is the name of a folder. The iterator does not
                // follow directory links by default, so the headers behind them are not visited.
                if (entry.is_symlink()) {
                    linked.insert(entry.path().lexically_relative(tree).generic_string());
                }
            }
            // Equal sets are required: an extra link would let the compiler accept an include that
            // the row forbids, and a missing one would block an allowed include.
            EXPECT_EQ(linked, expected) << library << " (" << row.folder << ")";
        }
    }
}

class LayerCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs in parallel from sharing a directory.
        root_ = fs::temp_directory_path() /
                ("hm-layers-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that broke off under the same name may have left.
        fs::remove_all(root_);
        std::vector<std::string> errors;
        // A chain of four layers, so that game reaches engine/core only through the folders
        // between. Neither tests nor engine/sound has a row, which the cases below depend on.
        table_ = LayerTable::Parse(R"(
| folder | library | uses |
|---|---|---|
| `engine/core` | `hm_core` | |
| `engine/render` | `hm_render` | `engine/core` |
| `engine/platform` | `hm_platform` | `engine/render` |
| `game` | `hm_game` | `engine/platform` |
)",
                                   errors);
        ASSERT_TRUE(errors.empty()) << Joined(errors);
        // Only the existence of these headers matters, as Check looks paths up on disk. The one
        // under tests makes that a directory of the tree without making it a layer.
        for (const char* file :
             {"engine/core/Math.h", "engine/render/Mesh.h", "engine/platform/Platform.h",
              "game/core/Game.h", "tests/support/Fixture.h"}) {
            Write(root_ / file, "#pragma once\n");
        }
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    LayerTable table_;
};

TEST_F(LayerCheck, ReportsEachIncludeAgainstTheLayers) {
    struct Case {
        const char* file;
        const char* include;
        // Compared as a prefix of the message, so a case may leave off the explanation in
        // parentheses.
        const char* problem;  // empty: allowed
    };
    // "Mesh.h" is allowed because it is found beside its file, while "stb_image.h" and <vector>
    // pass because their first part names no directory in the tree.
    const Case cases[] = {
        {"engine/render/A.cpp", "#include \"engine/core/Math.h\"", ""},
        {"engine/platform/A.cpp", "#include \"engine/core/Math.h\"", ""},  // two layers down
        {"engine/render/A.cpp", "#include \"engine/render/Mesh.h\"", ""},
        {"engine/render/A.cpp", "#include \"Mesh.h\"", ""},
        {"engine/render/A.cpp", "#include <vector>", ""},
        {"engine/render/A.cpp", "#include \"stb_image.h\"", ""},
        {"game/player/A.cpp", "#include \"game/core/Game.h\"", ""},
        {"game/player/A.cpp", "#include \"engine/platform/Platform.h\"", ""},
        {"engine/render/A.cpp", "#include \"engine/platform/Platform.h\"",
         "engine/render/A.cpp:2: engine/render may not include engine/platform/Platform.h "
         "(engine/platform is not below engine/render)"},
        {"engine/core/A.h", "#include \"game/core/Game.h\"",
         "engine/core/A.h:2: engine/core may not include game/core/Game.h"},
        {"engine/render/A.cpp", "#include \"../platform/Platform.h\"",
         "engine/render/A.cpp:2: engine/render may not include engine/platform/Platform.h"},
        {"engine/render/A.cpp", "  #  include <engine/platform/Platform.h>",
         "engine/render/A.cpp:2: engine/render may not include engine/platform/Platform.h"},
        {"engine/core/A.cpp", "#include \"tests/support/Fixture.h\"",
         "engine/core/A.cpp:2: engine/core may not include tests/support/Fixture.h, which is "
         "in no layer"},
        {"engine/sound/A.cpp", "#include <vector>",
         "engine/sound/A.cpp: in no folder of the layer table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.include);
        // The comment line puts the include on the second line, hence the ":2:" in the expected
        // messages.
        Write(root_ / c.file, std::string("// a case\n") + c.include + "\nint x;\n");
        const std::vector<std::string> problems = table_.Check(root_);
        if (*c.problem == 0) {
            EXPECT_TRUE(problems.empty()) << Joined(problems);
        } else {
            // Check reads the whole small tree each time, so a single problem also means that the
            // fixture's headers add none.
            ASSERT_EQ(problems.size(), 1u) << Joined(problems);
            EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
        }
        // Removed before the next case, which would otherwise report this problem again alongside
        // its own.
        fs::remove(root_ / c.file);
    }
}

TEST(LayerTableParse, ReportsUnknownFoldersAndCycles) {
    struct Case {
        const char* rows;
        const char* error;
    };
    const Case cases[] = {
        {"| `engine/a` | `hm_a` | `engine/b` |\n", "`engine/a` uses `engine/b`, which has no row"},
        {"| `engine/a` | `hm_a` | `engine/b` |\n| `engine/b` | `hm_b` | `engine/a` |\n",
         "`engine/a` lies below itself: the table has a cycle"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        // The heading and its rule have no backticks, so Parse passes over them and sees just the
        // rows of the case.
        LayerTable::Parse(std::string("| folder | library | uses |\n|---|---|---|\n") + c.rows,
                          errors);
        ASSERT_FALSE(errors.empty()) << c.rows;
        // The first error is enough: in the cycle both folders lie below themselves, and engine/a
        // is reported first because its row comes first.
        EXPECT_EQ(errors.front(), c.error);
    }
}

}  // namespace
}  // namespace hm::test
