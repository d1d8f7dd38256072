// The bad-data sweep: the game started on a data folder with one file of each kind
// broken in each of the usual ways ends with exit status 3 and an error naming that file;
// never a signal, a hang or a start as if nothing were wrong.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "game/hardening/GameProcess.h"
#include "support/engine/TestApp.h"

namespace {

namespace fs = std::filesystem;
const fs::path kData = HM_SOURCE_DIR "/data";

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A data folder that is the game's own except for `broken`: links to every other entry,
// real folders along the broken file's path.
fs::path ShadowData(const fs::path& root, const fs::path& broken, const std::string& text) {
    const fs::path shadow = root / "data";
    fs::remove_all(shadow);
    fs::path from = kData;
    fs::path to = shadow;
    fs::create_directories(to);
    for (auto part = broken.begin(); part != broken.end(); ++part) {
        for (const auto& entry : fs::directory_iterator(from)) {
            if (entry.path().filename() != *part)
                fs::create_symlink(entry.path(), to / entry.path().filename());
        }
        from /= *part;
        to /= *part;
        if (std::next(part) != broken.end()) fs::create_directories(to);
    }
    std::ofstream(to, std::ios::binary) << text;
    return shadow;
}

// Runs the game headless for a moment; killed after 30 s.
hm::test::GameProcess::Outcome RunGame(const fs::path& data, const fs::path& work) {
    return hm::test::GameProcess::Run({"--headless", "--seconds", "0.1", "--data", data.string(),
                                       "--data-dir", (work / "user").string()},
                                      work / "stderr.txt");
}

// The usual ways a JSON file goes wrong, made from the file itself.
struct Variant {
    const char* name;
    // The file as it becomes; unchanged when the variant has nothing to change in it.
    std::function<std::string(const std::string&)> make;
    bool mustApply = false;  // a mistake of the file's own kind: it always applies
};

std::string ReplaceFirst(const std::string& text, const std::regex& what, const std::string& by) {
    std::smatch m;
    if (!std::regex_search(text, m, what)) return text;
    return m.prefix().str() + by + m.suffix().str();
}

const std::vector<Variant>& JsonVariants() {
    static const std::vector<Variant> variants = {
        {"empty", [](const std::string&) { return std::string(" "); }},
        {"truncated", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
        {"not UTF-8",
         [](const std::string& t) {
             const size_t quote = t.find('"');
             return quote == std::string::npos
                        ? t
                        : t.substr(0, quote + 1) + "\xff\xfe" + t.substr(quote + 1);
         }},
        {"deep nesting",
         [](const std::string&) { return std::string(100000, '[') + std::string(100000, ']'); }},
        {"a number beyond a double",
         [](const std::string& t) {
             return ReplaceFirst(t, std::regex(R"(:\s*-?[0-9][0-9.eE+-]*)"), ": 1e400");
         }},
        {"a number beyond a float or an int",
         [](const std::string& t) {
             return ReplaceFirst(t, std::regex(R"(:\s*-?[0-9][0-9.eE+-]*)"), ": 1e300");
         }},
        {"an array for the whole file", [](const std::string&) { return std::string("[]"); }},
        {"a number where a string belongs",
         [](const std::string& t) {
             return ReplaceFirst(t, std::regex(R"(:\s*"[^"]*")"), ": 12345");
         }},
    };
    return variants;
}

// Ways a binary file (sound, image) goes wrong.
const std::vector<Variant>& BinaryVariants() {
    static const std::vector<Variant> variants = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"truncated", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
        {"its header only", [](const std::string& t) { return t.substr(0, 16); }},
        {"noise",
         [](const std::string& t) {
             std::string noise(t.size(), '\0');
             for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 37);
             return noise;
         }},
    };
    return variants;
}

Variant Edit(const char* name, const char* pattern, const char* by) {
    return {
        name,
        [pattern, by](const std::string& t) { return ReplaceFirst(t, std::regex(pattern), by); },
        true};
}

struct Kind {
    fs::path file;
    std::vector<Variant> variants;
};

void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.file.generic_string();
}

// Every kind of file the game reads when it starts, each with the usual ways of breaking
// and the mistakes of its own kind.
std::vector<Kind> Kinds() {
    std::vector<Variant> json = JsonVariants();
    auto with = [&json](std::vector<Variant> own) {
        own.insert(own.begin(), json.begin(), json.end());
        return own;
    };
    return {
        {"project.json", with({Edit("a layer number that is not one", R"("layers":\s*\{)",
                                    R"("layers": {"3abc": "X", )"),
                               Edit("a two-number gravity", R"("gravity":\s*\[[^\]]*\])",
                                    R"("gravity": [0, -9.81])"),
                               Edit("a step too short", R"("fixedTimestep":\s*[0-9.]+)",
                                    R"("fixedTimestep": 1e-30)")})},
        {"input.json", with({Edit("an unknown name", R"(\{)", R"({"unknown": 1, )")})},
        {"scenes/slice.json",
         with({Edit("an unknown key", R"(\{\s*"name")", R"({"unknown_key": 1, "name")"),
               Edit("an unknown component", R"("type":\s*"[A-Za-z]+")",
                    R"("type": "NoSuchComponent")"),
               Edit("a missing asset", R"("asset":\s*"materials/[a-z_]+")",
                    R"("asset": "materials/nowhere")"),
               Edit("a missing template", R"("template":\s*"templates/[a-z_]+")",
                    R"("template": "templates/nowhere")"),
               Edit("a missing object", R"("object":\s*"[^"]+")",
                    R"("object": "Nowhere/At/All")")})},
        {"templates/player.json",
         with({Edit("a template holding itself", R"("children":\s*\[)",
                    R"("children": [{"template": "templates/player"}, )"),
               Edit("an unknown key", R"(\{)", R"({"unknown_key": 1, )")})},
        {"Resources/ItemData/k1.json",
         with({Edit("an unknown field", R"(\{)", R"({"_Unknown": 1, )"),
               Edit("a count beyond an int", R"("_Count":\s*-?[0-9]+)",
                    R"("_Count": 4294967296)")})},
        {"materials/wood_door.json",
         with({Edit("an unknown field", R"(\{)", R"({"unknown": 1, )")})},
        {"audio/main.mixer.json", with({Edit("an unknown field", R"(\{)", R"({"unknown": 1, )")})},
        {"audio/step_floor_1.wav", BinaryVariants()},
        {"textures/ui/badge.png", BinaryVariants()},
    };
}

// One test per file kind, so that CTest runs the kinds side by side.
struct BadDataSweep : ::testing::TestWithParam<Kind> {};

TEST_P(BadDataSweep, EveryBrokenFileEndsInExit3NamingIt) {
    ASSERT_TRUE(fs::exists(hm::test::GameProcess::Executable()));
    const Kind& kind = GetParam();
    const fs::path work = hm::test::MakeTempDir("hm-bad-data");
    const std::string original = ReadAll(kData / kind.file);
    ASSERT_FALSE(original.empty()) << kind.file;
    int tried = 0;
    for (const Variant& v : kind.variants) {
        SCOPED_TRACE(kind.file.string() + ", " + v.name);
        const std::string broken = v.make(original);
        if (broken == original) {
            EXPECT_FALSE(v.mustApply) << "the file changed: the variant fits it no longer";
            continue;
        }
        const auto out = RunGame(ShadowData(work, kind.file, broken), work);
        ++tried;
        EXPECT_FALSE(out.hung) << "a hang";
        EXPECT_EQ(out.signal, 0) << "a signal: " << out.errors;
        EXPECT_EQ(out.status, 3) << out.errors;
        EXPECT_NE(out.errors.find(kind.file.generic_string()), std::string::npos) << out.errors;
    }
    EXPECT_GT(tried, 0) << "no variant applies to " << kind.file;
    std::printf("%s: broken inputs tried: %d\n", kind.file.c_str(), tried);
    fs::remove_all(work);
}

// The test's name for a kind: its file's path in letters, digits and underscores.
std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
    std::string name = info.param.file.generic_string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(FileKinds, BadDataSweep, ::testing::ValuesIn(Kinds()), KindName);

}  // namespace
