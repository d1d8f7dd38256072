// Broken project.json files: each mistake is one of the project's load errors (the game
// does not start on them), the physics section's included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/ProjectSettings.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

// Each case overwrites the same project.json and loads it into a fresh ProjectSettings, so values
// and errors of one case can't reach the next. The bad layer names are ones a lenient number
// parser would take: "3abc" starts with 3 and "-0" equals 0. Likewise 4294967296 is 2^32, which
// cut to 32 bits would become 0, a valid layer number.
TEST(ProjectFile, BrokenSettingsAreLoadErrors) {
    const auto dir = test::MakeTempDir("hm-project");
    const struct {
        const char* json;
        // Compared whole and in order, so an extra, missing or moved message fails the case as
        // well as a changed one.
        std::vector<std::string> errors;
    } cases[] = {
        {R"({"layers": {"3abc": "A", "1e3": "B", "-0": "C", "": "D", "32": "E"}})",
         // In the order of the names (the section is read as a map).
         {"project.json: ProjectSettings.layers.: expected a layer number 0..31 with a name",
          "project.json: ProjectSettings.layers.-0: expected a layer number 0..31 with a name",
          "project.json: ProjectSettings.layers.1e3: expected a layer number 0..31 with a name",
          "project.json: ProjectSettings.layers.32: expected a layer number 0..31 with a name",
          "project.json: ProjectSettings.layers.3abc: expected a layer number 0..31 with a name"}},
        {R"({"physics": {"fixedTimestep": 1e-30}})",
         {"project.json: ProjectSettings.physics.fixedTimestep: expected seconds of 0.001000 or "
          "more"}},
        {R"({"physics": {"fixedTimestep": 1e300}})",
         {"project.json: ProjectSettings.physics.fixedTimestep: the number 1e+300 is too large"}},
        {R"({"physics": {"gravity": [0, -1e300, 0]}})",
         {"project.json: physics.gravity: expected [x, y, z] in m/s²"}},
        {R"({"physics": {"gravity": [0, -9.81], "queriesHitTriggers": "yes"}})",
         {"project.json: physics.gravity: expected [x, y, z] in m/s²",
          "project.json: physics.queriesHitTriggers: expected true or false"}},
        {R"({"physics": {"layerCollisionMatrix": {"Default": ["Nowhere", 4294967296]}}})",
         {"project.json: physics.layerCollisionMatrix.Default: \"Nowhere\" is no layer",
          "project.json: physics.layerCollisionMatrix.Default: 4294967296 is no layer"}},
        {R"({"physics": 3})", {"project.json: physics: expected an object"}},
        {R"({"tags": [1e400]})",
         {"project.json: line 1, column 15: number overflow parsing "
          "'1e400'"}},
    };
    for (const auto& c : cases) {
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before Load opens it below.
        std::ofstream(dir / "project.json") << c.json;
        ProjectSettings project;
        EXPECT_EQ(project.Load(dir / "project.json").Errors(), c.errors) << c.json;
    }
    // Reached even after a mismatch, because EXPECT_EQ records the failure and goes on where an
    // ASSERT would return and leave the folder behind.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hm
