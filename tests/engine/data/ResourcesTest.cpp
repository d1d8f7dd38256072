#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/Resources.h"
#include "engine/data/SceneTemplate.h"
#include "engine/mesh/Mesh.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

namespace fs = std::filesystem;

const fs::path kMeshes = HM_FIXTURES_DIR "/mesh";

// A data folder with one template under Resources/ and one beside it.
class ResourcesIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeTempDir("hm-resources");
        fs::create_directories(dir_ / "Resources/ItemData");
        fs::create_directories(dir_ / "templates");
        std::ofstream(dir_ / "Resources/ItemData/k1.json") << R"({"name": "K1"})";
        std::ofstream(dir_ / "templates/door.json") << R"({"name": "Door"})";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// One file is one asset whatever the spelling that names it, and its path is the one
// canonical spelling, so that data naming it in two ways still means the same thing.
TEST_F(ResourcesIdentity, EverySpellingOfAFileIsTheOneAsset) {
    struct Case {
        const char* canonical;
        std::vector<const char*> spellings;
    };
    const Case cases[] = {
        {"ItemData/k1",
         {"ItemData/k1", "Resources/ItemData/k1", "ItemData/k1.json", "Resources/ItemData/k1.json",
          "ItemData/./k1", "ItemData//k1"}},
        {"templates/door", {"templates/door", "templates/door.json", "./templates/door"}},
    };
    for (const bool canonicalFirst : {true, false}) {
        Resources resources(dir_);
        for (const Case& c : cases) {
            // The first load decides nothing: the spelling met first may be any.
            std::vector<const char*> order = c.spellings;
            if (!canonicalFirst) std::reverse(order.begin(), order.end());
            Status error;
            auto first = resources.Load<SceneTemplate>(order.front(), &error);
            ASSERT_TRUE(first) << order.front() << ": " << error.Text();
            EXPECT_EQ(first->AssetPath(), c.canonical) << order.front();
            EXPECT_EQ(first->root["name"],
                      c.canonical == std::string("ItemData/k1") ? "K1" : "Door");
            for (const char* spelling : order) {
                EXPECT_EQ(resources.Load<SceneTemplate>(spelling, &error), first)
                    << spelling << " is another record of " << c.canonical << " " << error.Text();
            }
        }
    }
}

// After Unload the cache is empty for every spelling: a new load reads the file again.
TEST_F(ResourcesIdentity, UnloadForgetsEverySpelling) {
    Resources resources(dir_);
    auto before = resources.Load<SceneTemplate>("Resources/ItemData/k1");
    ASSERT_TRUE(before);
    resources.Unload();
    auto after = resources.Load<SceneTemplate>("ItemData/k1.json");
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_EQ(resources.Load<SceneTemplate>("ItemData/k1"), after);
}

// Two files that differ only in their extension stay two assets: the bare name finds the
// preferred one (.glb), so the other keeps its extension in its path.
TEST_F(ResourcesIdentity, FilesThatDifferInTheirExtensionStayApart) {
    fs::create_directories(dir_ / "props");
    fs::copy_file(kMeshes / "crate_binary.glb", dir_ / "props/crate.glb");
    fs::copy_file(kMeshes / "crate.gltf", dir_ / "props/crate.gltf");
    Resources resources(dir_);
    auto glb = resources.Load<Mesh>("props/crate");
    auto gltf = resources.Load<Mesh>("props/crate.gltf");
    ASSERT_TRUE(glb);
    ASSERT_TRUE(gltf);
    EXPECT_NE(glb, gltf);
    EXPECT_EQ(glb->AssetPath(), "props/crate");
    EXPECT_EQ(gltf->AssetPath(), "props/crate.gltf");
    EXPECT_EQ(resources.Load<Mesh>("props/crate.glb"), glb);
}

}  // namespace
}  // namespace hm
