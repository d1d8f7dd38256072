// What one scene load may build is bounded: nesting through templates and the number of
// objects after templates expand end in one located error naming the limit, not in a
// stack overflow or the machine's memory running out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/scene/World.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

// The folder is declared first because resources is built from it. Tests write their templates
// into it and then load a scene that uses them.
struct SceneLimits : ::testing::Test {
    std::filesystem::path dir = test::MakeTempDir("hm-scene-limits");
    World world;
    Resources resources{dir};
    ProjectSettings project;
    SceneFile file{world, resources, project};

    ~SceneLimits() override { std::filesystem::remove_all(dir); }

    // Creates the parent folders first, since an ofstream makes the file but not its folders. The
    // temporary stream closes the file before the function returns.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    // Template `name`N holds `children` instances of template N+1, down to `levels`.
    void WriteChain(const std::string& name, int levels, int children) {
        // Writes levels + 1 files in all. With name "deep", levels 2 and children 1, deep0 holds
        // deep1, deep1 holds deep2, and deep2 is the leaf written after the loop.
        for (int n = 0; n < levels; ++n) {
            std::string list;
            for (int c = 0; c < children; ++c) {
                list += std::string(c ? ", " : "") + "{\"template\": \"templates/" + name +
                        std::to_string(n + 1) + "\", \"name\": \"c" + std::to_string(c) + "\"}";
            }
            Write("templates/" + name + std::to_string(n) + ".json",
                  "{\"name\": \"" + name + "\", \"children\": [" + list + "]}");
        }
        Write("templates/" + name + std::to_string(levels) + ".json",
              "{\"name\": \"" + name + "\"}");
    }
    // Overwrites the same scene file at each call. The path is given relative to the folder that
    // resources was built with.
    SceneLoadResult Load(const std::string& text) {
        Write("scenes/s.json", text);
        return file.Load("scenes/s.json");
    }
};

TEST_F(SceneLimits, DeepAndHugeScenesEndInOneErrorNamingTheLimit) {
    // Six levels past the limit; the leaf adds one more object to the nesting.
    WriteChain("deep", SceneFile::kMaxSceneDepth + 6, 1);
    // Seven small files, but each level has eight times the objects of the one above: 1 + 8 + 64 +
    // ... + 8^6 = 299,593, while the nesting stays at seven levels and so clear of the depth
    // limit.
    WriteChain("wide", 6, 8);  // 299,593 objects when expanded
    const struct {
        const char* scene;
        const char* error;
    } cases[] = {
        {R"({"objects": [{"template": "templates/deep0"}]})",
         "objects nest deeper than 64 levels, templates included"},
        {R"({"objects": [{"template": "templates/wide0"}]})",
         "the scene holds more than 100000 objects, templates expanded"},
    };
    for (const auto& c : cases) {
        const SceneLoadResult r = Load(c.scene);
        EXPECT_FALSE(r.Ok()) << c.error;
        ASSERT_EQ(r.status.Errors().size(), 1u) << c.error;
        const std::string& e = r.status.Errors()[0];
        // rfind with position 0 tests for a prefix: the error is located in a template, not in the
        // scene. The next check compares the end of the message, which leaves the exact template
        // and path open.
        EXPECT_EQ(e.rfind("templates/", 0), 0u) << e;
        EXPECT_EQ(e.substr(e.size() - std::string(c.error).size()), c.error) << e;
        EXPECT_TRUE(world.Roots().empty()) << "nothing of a refused scene stays";
    }
}

TEST_F(SceneLimits, ScenesAtTheLimitsLoad) {
    // Templates deep0 to deep63 make 64 nested objects, leaf included, which is exactly the limit.
    WriteChain("deep", SceneFile::kMaxSceneDepth - 1, 1);
    const SceneLoadResult r = Load(R"({"objects": [{"template": "templates/deep0"}]})");
    EXPECT_TRUE(r.Ok()) << (r.status.Errors().empty() ? "" : r.status.Errors()[0]);
}

TEST_F(SceneLimits, ALayerNumberOutsideTheLayersIsRefusedNotWrapped) {
    // 4294967296 is 2^32 and would wrap to layer 0 in 32 bits, and 18446744073709551615 is 2^64 -
    // 1, which would turn into -1. 32 is the first number past the range, and 1.0 is refused for
    // being written as a fraction.
    for (const char* layer : {"4294967296", "-1", "32", "18446744073709551615", "1.0"}) {
        const SceneLoadResult r =
            Load(std::string(R"({"objects": [{"name": "A", "layer": )") + layer + "}]}");
        EXPECT_EQ(r.status.Errors(),
                  std::vector<std::string>{
                      "scenes/s.json: A: layer: expected a layer name or a number 0..31"})
            << layer;
    }
}

}  // namespace
}  // namespace hm
