#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFile.h"

namespace hm {
namespace {

// The generated models in data/models are committed files that no build step checks: this
// loads every one of them the way the game will, so a broken generator run is caught here
// rather than as a missing prop in a level.
std::vector<std::filesystem::path> ShippedModels() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(HM_SOURCE_DIR "/data/models")) {
        if (entry.path().extension() == ".glb") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ShippedModels, EveryModelLoadsWithSoundGeometry) {
    const auto files = ShippedModels();
    ASSERT_GE(files.size(), 30u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::string error;
        auto mesh = MeshFile::Load(file, error);
        ASSERT_NE(mesh, nullptr) << error;
        ASSERT_GE(mesh->indices.size(), 3u * 12);
        ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
        for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->positions.size());
        for (size_t v = 0; v < mesh->positions.size(); ++v) {
            const Vec3 p = mesh->positions[v], n = mesh->normals[v];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            ASSERT_NEAR(std::sqrt(Dot(n, n)), 1.0f, 1e-3f) << "vertex " << v;
        }
        const Vec3 e = mesh->BoundsExtents();
        const float largest = std::max({e.x, e.y, e.z}) * 2;
        EXPECT_GT(largest, 0.005f);  // nothing shrank to a point
        EXPECT_LT(largest, 3.5f);    // nothing blew up past a room's height
    }
}

// The creatures stand up in the game's axes (Y up), at their designed heights, feet on the
// ground: an export with the wrong up axis or a misplaced origin fails here.
TEST(ShippedModels, CreaturesStandOnTheGroundAtTheirHeight) {
    struct Case {
        const char* file;
        float minHeight, maxHeight;
    };
    for (const Case& c : {Case{"monster.glb", 1.8f, 2.2f}, Case{"boss.glb", 2.5f, 3.0f}}) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto mesh =
            MeshFile::Load(std::filesystem::path(HM_SOURCE_DIR "/data/models") / c.file, error);
        ASSERT_NE(mesh, nullptr) << error;
        const float bottom = mesh->BoundsCenter().y - mesh->BoundsExtents().y;
        const float top = mesh->BoundsCenter().y + mesh->BoundsExtents().y;
        EXPECT_NEAR(bottom, 0.0f, 0.03f);
        EXPECT_GT(top, c.minHeight);
        EXPECT_LT(top, c.maxHeight);
    }
}

}  // namespace
}  // namespace hm
