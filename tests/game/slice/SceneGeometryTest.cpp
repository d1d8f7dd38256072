#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/objects/ObjectDoor.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

// Data checks over the geometry of every shipped scene, as loaded: walls that would
// flicker against each other, and door openings the player cannot pass.

constexpr float kSamePlane = 1e-4f;
constexpr float kOverlap = 1e-3f;  // m: less than this is edges touching, not faces sharing

struct Box {
    std::string path;
    hm::Vec3 min, max;
};

// The world-space box of a unit cube under `o`'s transform when its edges stay on the world
// axes (cubes turned by other angles are left out: they cannot share an axis plane).
bool AxisAlignedBox(const hm::SceneObject& o, hm::Vec3 centre, hm::Vec3 size, Box& out) {
    std::vector<hm::Vec3> corners;
    for (int i = 0; i < 8; ++i) {
        const hm::Vec3 local(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        corners.push_back(o.GetTransform().TransformPoint(centre + local * size));
    }
    out.path = o.Path();
    out.min = out.max = corners[0];
    for (const hm::Vec3& c : corners) {
        out.min = glm::min(out.min, c);
        out.max = glm::max(out.max, c);
    }
    for (const hm::Vec3& c : corners) {
        for (int a = 0; a < 3; ++a) {
            if (std::fabs(c[a] - out.min[a]) > kSamePlane &&
                std::fabs(c[a] - out.max[a]) > kSamePlane)
                return false;
        }
    }
    return true;
}

std::vector<Box> CubeBoxes(hm::World& world) {
    std::vector<Box> boxes;
    for (hm::MeshRenderer* r : world.FindObjectsOfType<hm::MeshRenderer>()) {
        Box box;
        if (r->mesh.primitive == "cube" &&
            AxisAlignedBox(r->Owner(), hm::Vec3(0), hm::Vec3(1), box)) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

// Length shared by [a0, a1] and [b0, b1].
float Shared(float a0, float a1, float b0, float b1) {
    return std::min(a1, b1) - std::max(a0, b0);
}

// Pairs of boxes with a face in the same plane, facing the same way, sharing an area: the
// depth test cannot tell them apart, and the picture flickers between their materials.
std::vector<std::string> CoplanarFaces(const std::vector<Box>& boxes) {
    std::vector<std::string> found;
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            for (int axis = 0; axis < 3; ++axis) {
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const float su = Shared(a.min[u], a.max[u], b.min[u], b.max[u]);
                const float sv = Shared(a.min[v], a.max[v], b.min[v], b.max[v]);
                if (su <= kOverlap || sv <= kOverlap) continue;
                const char* names[] = {"x", "y", "z"};
                for (const bool low : {true, false}) {
                    const float pa = low ? a.min[axis] : a.max[axis];
                    const float pb = low ? b.min[axis] : b.max[axis];
                    if (std::fabs(pa - pb) > kSamePlane) continue;
                    std::ostringstream line;
                    line << a.path << " and " << b.path << " share their " << (low ? "-" : "+")
                         << names[axis] << " face at " << names[axis] << " = " << pa;
                    found.push_back(line.str());
                }
            }
        }
    }
    return found;
}

std::vector<std::string> ShippedScenes() {
    std::vector<std::string> scenes;
    for (const auto& entry : std::filesystem::directory_iterator(HM_SOURCE_DIR "/data/scenes")) {
        if (entry.path().extension() == ".json")
            scenes.push_back("scenes/" + entry.path().filename().string());
    }
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

TEST(ShippedSceneGeometry, NoTwoBoxesShareAFaceInTheSamePlane) {
    const std::vector<std::string> scenes = ShippedScenes();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        hm::test::TestApp app(scene, {});
        ASSERT_TRUE(app.Ok()) << scene << ": " << app.ErrorText();
        for (const std::string& line : CoplanarFaces(CubeBoxes(app.GetWorld())))
            ADD_FAILURE() << scene << ": " << line;
    }
}

TEST(ShippedSceneGeometry, TheCheckFindsWallsFaceToFace) {
    // Two walls at the same depth, one overlapping the other by 0.5 m, and a third that only
    // touches the second edge to edge.
    const Box wall{"A", {-1, 0, 3}, {0, 3, 3.2f}};
    const Box twin{"B", {-0.5f, 0, 3}, {0.5f, 3, 3.2f}};
    const Box next{"C", {0.5f, 0, 3}, {1.5f, 3, 3.2f}};
    const std::vector<std::string> found = CoplanarFaces({wall, twin, next});
    ASSERT_EQ(found.size(), 4u) << "the -z and +z faces of A against B, and the bottom and top";
    EXPECT_NE(found[0].find("A and B"), std::string::npos) << found[0];
}

// A door opening, across the door, at half its height: the free width between the walls on
// either side must take the door's panel and leave the player room (the level-building
// guide's 1 m), and no wall may reach into the panel.
TEST(ShippedSceneGeometry, DoorOpeningsAreAtLeastOneMetreAndClearOfTheirPanel) {
    for (const std::string& scene : ShippedScenes()) {
        hm::test::TestApp app(scene, {});
        ASSERT_TRUE(app.Ok()) << scene << ": " << app.ErrorText();
        const std::vector<Box> boxes = CubeBoxes(app.GetWorld());
        for (ObjectDoor* door : app.GetWorld().FindObjectsOfType<ObjectDoor>()) {
            const auto* collider = door->GetComponent<hm::BoxCollider>();
            Box panel;
            if (!collider ||
                !AxisAlignedBox(door->Owner(), collider->center, collider->size, panel))
                continue;
            const hm::Vec3 extent = panel.max - panel.min;
            const int across = extent.x >= extent.z ? 0 : 2;  // the panel's width axis
            const int through = 2 - across;                   // its thin axis
            const float y = (panel.min.y + panel.max.y) / 2;
            const float mid = (panel.min[across] + panel.max[across]) / 2;
            float left = -1e9f, right = 1e9f;
            for (const Box& b : boxes) {
                if (b.path.rfind(door->Owner().Path(), 0) == 0) continue;  // the door's own
                if (b.min.y > y || b.max.y < y) continue;
                if (Shared(b.min[through], b.max[through], panel.min[through],
                           panel.max[through]) <= 0)
                    continue;
                if (b.max[across] <= mid) left = std::max(left, b.max[across]);
                if (b.min[across] >= mid) right = std::min(right, b.min[across]);
                const bool intoPanel = Shared(b.min[across], b.max[across], panel.min[across],
                                              panel.max[across]) > kOverlap;
                EXPECT_FALSE(intoPanel) << scene << ": " << b.path << " reaches into the panel of "
                                        << door->Owner().Path();
            }
            EXPECT_GE(right - left, 1.0f - 1e-4f)
                << scene << ": the opening of " << door->Owner().Path() << " is " << right - left
                << " m wide";
            EXPECT_GE(right - left, extent[across])
                << scene << ": " << door->Owner().Path() << " is wider than its opening";
        }
    }
}

}  // namespace
}  // namespace game
