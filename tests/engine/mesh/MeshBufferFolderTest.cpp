// A glTF's buffers are read only from inside the data folder, as every asset reference is:
// a name that climbs out of it is refused with its name, even when the file is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/Resources.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFile.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

// One triangle whose 36 bytes of positions are in the buffer file `uri`.
std::string Triangle(const std::string& uri) {
    return R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 36, "uri": ")" + uri +
           R"("}], "bufferViews": [{"buffer": 0, "byteLength": 36}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                     "min": [0, 0, 0], "max": [1, 1, 0]}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
      "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0})";
}

TEST(MeshBufferFolder, BuffersOutsideTheDataFolderAreRefused) {
    const auto dir = test::MakeTempDir("hm-mesh-buffers");
    const auto data = dir / "data";
    std::filesystem::create_directories(data / "models");
    std::filesystem::create_directories(data / "shared");
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (const auto& bin : {dir / "outside.bin", data / "shared" / "tri.bin"}) {
        std::ofstream(bin, std::ios::binary)
            .write(reinterpret_cast<const char*>(positions), sizeof positions);
    }
    const struct {
        std::string uri;
        const char* error;  // "" when it loads
    } cases[] = {
        {"../shared/tri.bin", ""},
        {"../../outside.bin", "' lies outside the data folder"},
        {"../../data/../outside.bin", "' lies outside the data folder"},
        // Taken as relative to the file's folder, where it is not.
        {(dir / "outside.bin").string(), "File not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        std::ofstream(data / "models" / "tri.gltf") << Triangle(c.uri);
        Resources resources(data);
        Status why;
        auto mesh = resources.Load<Mesh>("models/tri", &why);
        if (*c.error == 0) {
            ASSERT_NE(mesh, nullptr) << why.Text();
            continue;
        }
        EXPECT_EQ(mesh, nullptr);
        const std::string text = why.Text();
        EXPECT_NE(text.find(c.error), std::string::npos) << text;
        EXPECT_NE(text.find("models/tri.gltf"), std::string::npos) << "names the file: " << text;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hm
