// Skinned models from glTF: the skeleton and weights in our axes, the refusals of broken
// skins, the CPU reference of the shader's skinning, and the shipped characters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Json.h"
#include "engine/data/Resources.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/SkinnedModel.h"

namespace hm {
namespace {

// Packs three bytes at a time into 24 bits and writes them as four 6-bit digits, so a generated
// buffer can sit inside the glTF text. The single byte 0x4D gives digits 19 and 16, then padding:
// "TQ==". Empty input gives an empty string.
std::string Base64(const std::vector<unsigned char>& bytes) {
    static const char* const kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
        // Bytes missing from the last group stay zero in v; the padding written below marks them
        // as absent.
        if (i + 1 < bytes.size()) v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// A bar two joints tall as glTF writes it (right-handed): "Lower" at the origin, "Upper"
// 1 m up, under the top node "Rig". Vertex 0 (0.5, 0, 0) follows Lower, vertex 1
// (0.5, 2, 0) follows Upper, vertex 2 (0, 1, 0) is shared half and half. One animation
// "Bend" moves Upper with a linear translation, a stepped scale and a cubic rotation.
struct TwoJointRig {
    // These three arrays are flat, with 3 floats, 4 joint numbers and 4 weights per vertex. Vertex
    // 1's first joint is therefore joints[4], and vertex 2's weights start at weights[8]; the
    // broken cases rely on these offsets.
    std::vector<float> positions = {0.5f, 0, 0, 0.5f, 2, 0, 0, 1, 0};
    std::vector<uint8_t> joints = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
    // Vertex 2's weights add up to 0.5 on purpose, so that the loader has to normalise them.
    std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 0.25f, 0.25f, 0, 0};
    // More than two joints repeat the same two nodes in turn, which makes a skin of any size
    // without adding nodes.
    int jointCount = 2;
    // When false, the matrices are still stored in the buffer, but the skin does not refer to
    // them.
    bool inverseBind = true;

    // Builds the whole glTF document in memory. Each array is appended to one binary buffer with
    // its own view and accessor, and the accessor numbers returned by add are then wired into the
    // mesh, skin and animation. The buffer goes in last as a base64 data URI, once its full length
    // is known. Tests may change the fields, or the returned JSON, before writing it out.
    Json Document() const {
        std::vector<unsigned char> bin;
        std::vector<Json> views, accessors;
        // Appends one array and returns its accessor number. The calls can come in any order, as
        // callers keep the number instead of counting on a position.
        const auto add = [&](const void* data, size_t bytes, int componentType, size_t count,
                             const char* type) {
            while (bin.size() % 4) bin.push_back(0);
            // The offset is read after the padding and before the bytes go in, so it points at the
            // array's first byte. Padding to 4 keeps the floats aligned, as glTF requires,
            // whatever length came before.
            views.push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}});
            const auto* p = static_cast<const unsigned char*>(data);
            bin.insert(bin.end(), p, p + bytes);
            accessors.push_back({{"bufferView", views.size() - 1},
                                 {"componentType", componentType},
                                 {"count", count},
                                 {"type", type}});
            return static_cast<int>(accessors.size() - 1);
        };
        const int pos = add(positions.data(), positions.size() * 4, 5126, 3, "VEC3");
        // Joint numbers are single bytes, so their size in bytes is the element count, with no
        // factor of 4.
        const int jnt = add(joints.data(), joints.size(), 5121, 3, "VEC4");
        const int wgt = add(weights.data(), weights.size() * 4, 5126, 3, "VEC4");
        // Inverse bind matrices: undo each joint's rest position (0 and 1 m up).
        std::vector<float> ibm;
        for (int j = 0; j < jointCount; ++j) {
            // glTF stores matrices column by column, which puts the y translation at index 13. It
            // is 0 for Lower and -1 for Upper, and j % 2 repeats that pair for larger skins.
            const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -float(j % 2), 0, 1};
            ibm.insert(ibm.end(), m, m + 16);
        }
        const int inv =
            add(ibm.data(), ibm.size() * 4, 5126, static_cast<size_t>(jointCount), "MAT4");
        // All three samplers share these two key times, so each output below must hold values for
        // exactly two keys.
        const float times[] = {0, 1};
        const float moves[] = {0, 0, 0, 1, 0, 0};  // 0 → 1 m along glTF's x
        const float scales[] = {1, 1, 1, 2, 2, 2};
        // Cubic keys: in-tangent, value, out-tangent; identity → 90° about glTF's y.
        const float s = std::sqrt(0.5f);
        // Quaternions are x, y, z, w, so the second key's value (0, s, 0, s) has the sine and
        // cosine of 45°, half the turn. Both keys have zero tangents.
        const float turns[] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                               0, 0, 0, 0, 0, s, 0, s, 0, 0, 0, 0};
        const int t = add(times, sizeof times, 5126, 2, "SCALAR");
        const int mv = add(moves, sizeof moves, 5126, 2, "VEC3");
        const int sc = add(scales, sizeof scales, 5126, 2, "VEC3");
        // The count is 6 for two keys, because a cubic key takes three entries.
        const int tu = add(turns, sizeof turns, 5126, 6, "VEC4");
        Json skin = {{"name", "Rig"}, {"joints", Json::array()}};
        // Skin joints are node numbers: joint 0 is node 1 (Lower) and joint 1 is node 2 (Upper).
        // Node 0, Rig, is above them but is not a joint.
        for (int j = 0; j < jointCount; ++j) skin["joints"].push_back(1 + j % 2);
        if (inverseBind) skin["inverseBindMatrices"] = inv;
        // The primitive has no indices, so its three vertices form one triangle in their stored
        // order. The channels target node 2, which is Upper.
        return Json{
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0}}}}},
            {"nodes",
             {{{"name", "Rig"}, {"children", {1, 3}}},
              {{"name", "Lower"}, {"children", {2}}},
              {{"name", "Upper"}, {"translation", {0, 1, 0}}},
              {{"name", "Bar"}, {"mesh", 0}, {"skin", 0}}}},
            {"meshes",
             {{{"primitives",
                {{{"attributes", {{"POSITION", pos}, {"JOINTS_0", jnt}, {"WEIGHTS_0", wgt}}}}}}}}},
            {"skins", {skin}},
            {"animations",
             {{{"name", "Bend"},
               {"samplers",
                {{{"input", t}, {"output", mv}},
                 {{"input", t}, {"output", sc}, {"interpolation", "STEP"}},
                 {{"input", t}, {"output", tu}, {"interpolation", "CUBICSPLINE"}}}},
               {"channels",
                {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "translation"}}}},
                 {{"sampler", 1}, {"target", {{"node", 2}, {"path", "scale"}}}},
                 {{"sampler", 2}, {"target", {{"node", 2}, {"path", "rotation"}}}}}}}}},
            {"accessors", accessors},
            {"bufferViews", views},
            {"buffers",
             {{{"byteLength", bin.size()},
               {"uri", "data:application/octet-stream;base64," + Base64(bin)}}}}};
    }
};

// Gives each test its own folder, named after the test and the run's random seed, so tests running
// side by side do not overwrite each other's files. The folder is itself used as the data root by
// most tests, with the models under "models".
struct SkinFiles : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("hm_skin_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir / "models"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The name is given without its extension: "bar" becomes models/bar.gltf and is then loaded as
    // "models/bar".
    void Write(const std::string& name, const TwoJointRig& rig) {
        std::ofstream(dir / "models" / (name + ".gltf")) << rig.Document().dump();
    }
};

TEST_F(SkinFiles, SkeletonWeightsAndBindMatricesComeInOurAxes) {
    Write("bar", TwoJointRig{});
    Resources resources{dir};
    Status status;
    auto model = resources.Load<SkinnedModel>("models/bar", &status);
    ASSERT_TRUE(model) << status.Text();
    const Skeleton& skeleton = model->GetSkeleton();
    EXPECT_EQ(skeleton.name, "Rig");
    // Just the two joints become skeleton nodes. Rig and the mesh's node Bar are left out, so
    // paths start at Lower.
    ASSERT_EQ(skeleton.nodes.size(), 2u);
    EXPECT_EQ(skeleton.nodes[0].path, "Lower");
    EXPECT_EQ(skeleton.nodes[1].path, "Lower/Upper");
    // The parent is an index into the same nodes array.
    EXPECT_EQ(skeleton.nodes[1].parent, 0);
    EXPECT_NEAR(Distance(skeleton.nodes[1].position, Vec3(0, 1, 0)), 0, 1e-6f);
    ASSERT_EQ(skeleton.joints.size(), 2u);
    const SkinnedModel::Part* bar = model->FindPart("Bar");
    ASSERT_TRUE(bar);
    const Mesh& mesh = *bar->mesh;
    ASSERT_EQ(mesh.positions.size(), 3u);
    EXPECT_NEAR(Distance(mesh.positions[0], Vec3(-0.5f, 0, 0)), 0, 1e-6f);  // x flipped
    // Bone numbers are kept as floats in a Vec4, one component per influence.
    EXPECT_EQ(mesh.boneIndices[1], Vec4(1, 0, 0, 0));
    // 0.25 + 0.25 normalised to a half each.
    EXPECT_NEAR(mesh.boneWeights[2].x, 0.5f, 1e-6f);
    EXPECT_NEAR(mesh.boneWeights[2].y, 0.5f, 1e-6f);
    // The file gives no indices, so 0, 1, 2 is made up for it and then has two corners swapped,
    // because flipping x reverses the winding.
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 2, 1}));  // winding turned
}

TEST_F(SkinFiles, BrokenSkinsAreRefusedNamingTheFileAndTheSkin) {
    struct Case {
        const char* name;
        TwoJointRig rig;
        const char* fault;
    };
    std::vector<Case> cases;
    cases.push_back({"joint_out_of_range", {}, "vertex 1 names joint 5; the skin has 2"});
    // Entry 4 is vertex 1's first joint, and it carries that vertex's full weight.
    cases.back().rig.joints[4] = 5;
    cases.push_back({"zero_weights", {}, "vertex 2 has weights that sum to zero"});
    // Vertex 2's other two weights are already zero, so clearing these leaves nothing to normalise
    // by.
    cases.back().rig.weights[8] = cases.back().rig.weights[9] = 0;
    cases.push_back({"too_many_joints", {}, "has 65 joints; the skinning shader takes at most 64"});
    // One more than the limit, so the test pins the exact boundary.
    cases.back().rig.jointCount = 65;
    cases.push_back({"no_inverse_bind", {}, "has no inverse bind matrices"});
    cases.back().rig.inverseBind = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.rig);
        Resources resources{dir};
        Status status;
        // The model must come back null, and the checks below then want the file, the skin and the
        // fault together in one line of text.
        EXPECT_FALSE(resources.Load<SkinnedModel>(std::string("models/") + c.name, &status));
        const std::string text = status.Text();
        EXPECT_NE(text.find(std::string(c.name) + ".gltf"), std::string::npos) << text;
        EXPECT_NE(text.find("skin 'Rig'"), std::string::npos) << text;
        EXPECT_NE(text.find(c.fault), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 0) << text;
    }
}

TEST_F(SkinFiles, ABufferOutsideTheDataFolderIsRefused) {
    std::filesystem::create_directories(dir / "data" / "models");
    // The rig's buffer named as a file beside the data folder, which exists.
    Json doc = TwoJointRig{}.Document();
    // This replaces the embedded data URI. Two steps up from data/models lead to dir, which is
    // outside because the data root here is dir/data.
    doc["buffers"][0]["uri"] = "../../outside.bin";
    // The file really exists, so the refusal cannot be mistaken for a file that was not found; its
    // content does not matter.
    std::ofstream(dir / "outside.bin") << "x";
    std::ofstream(dir / "data" / "models" / "escape.gltf") << doc.dump();
    Resources resources{dir / "data"};
    Status status;
    EXPECT_FALSE(resources.Load<SkinnedModel>("models/escape", &status));
    EXPECT_NE(status.Text().find("lies outside the data folder"), std::string::npos)
        << status.Text();
    EXPECT_NE(status.Text().find("escape.gltf"), std::string::npos) << status.Text();
}

// The CPU reference of the shader: Upper bent 90° about z moves what it carries round its
// joint, leaves what Lower carries, and takes a shared vertex half-way.
TEST_F(SkinFiles, TwoJointSkinBentNinetyDegreesMovesVerticesWhereTheMathSays) {
    Write("bar", TwoJointRig{});
    Resources resources{dir};
    auto model = resources.Load<SkinnedModel>("models/bar");
    ASSERT_TRUE(model);
    const Skeleton& skeleton = model->GetSkeleton();
    const Mesh& mesh = *model->FindPart("Bar")->mesh;
    // Lower at rest; Upper 1 m up, turned 90° about z.
    const Mat4 world[2] = {Mat4(1.0f), glm::rotate(glm::translate(Mat4(1.0f), Vec3(0, 1, 0)),
                                                   glm::radians(90.0f), Vec3(0, 0, 1))};
    // The renderer stands 3 m along z: the rows bring the pose into its object space.
    const Mat4 rendererWorld = glm::translate(Mat4(1.0f), Vec3(0, 0, 3));
    // Both poses are moved by the renderer's own transform, and the inverse passed to SkinRows has
    // to cancel it. If it did not, each skinned point would be off by 3 along z.
    const Mat4 worldLowerAt3[2] = {rendererWorld * world[0], rendererWorld * world[1]};
    // Three rows for each of the two joints: the fourth row of such a matrix is always 0, 0, 0, 1
    // and need not be stored.
    std::vector<Vec4> rows(6);
    skeleton.SkinRows(worldLowerAt3, glm::inverse(rendererWorld), rows.data());
    // The fourth component 1 marks a point, so the rows' translation applies; a direction passes 0
    // instead.
    const auto skin = [&](size_t v) {
        return Skeleton::Skin(rows.data(), mesh.boneIndices[v], mesh.boneWeights[v],
                              Vec4(mesh.positions[v], 1));
    };
    // (-0.5, 2) is (-0.5, 1) from Upper; turned 90°: (-1, -0.5) from it, (-1, 0.5) in all.
    EXPECT_NEAR(Distance(skin(1), Vec3(-1, 0.5f, 0)), 0, 1e-5f);
    // Lower is at rest, so its pose and inverse bind matrix cancel and the vertex returns to its
    // loaded position.
    EXPECT_NEAR(Distance(skin(0), Vec3(-0.5f, 0, 0)), 0, 1e-5f);
    // (0, 1) sits on Upper's joint: both joints leave it there.
    EXPECT_NEAR(Distance(skin(2), Vec3(0, 1, 0)), 0, 1e-5f);
    // A direction turns but does not move.
    const Vec3 up =
        Skeleton::Skin(rows.data(), Vec4(1, 0, 0, 0), Vec4(1, 0, 0, 0), Vec4(0, 1, 0, 0));
    // With all the weight on Upper, (0, 1, 0) turned 90° about z is (-1, 0, 0). Had the
    // translation been applied, the result would be shifted.
    EXPECT_NEAR(Distance(up, Vec3(-1, 0, 0)), 0, 1e-5f);
}

TEST_F(SkinFiles, AnimationChannelsComeInOurAxesWithTheirInterpolation) {
    Write("bar", TwoJointRig{});
    Resources resources{dir};
    auto model = resources.Load<SkinnedModel>("models/bar");
    ASSERT_TRUE(model);
    const ModelAnimation* bend = model->FindAnimation("Bend");
    ASSERT_TRUE(bend);
    // The length matches the last key time, 1.
    EXPECT_FLOAT_EQ(bend->length, 1);
    ASSERT_EQ(bend->channels.size(), 3u);
    // Channels keep the order they have in the file, so they can be picked by index here; their
    // path names the node they move.
    const auto& move = bend->channels[0];
    EXPECT_EQ(move.path, "Lower/Upper");
    EXPECT_EQ(move.interpolation, ModelAnimation::Interpolation::Linear);
    // Translations are widened to Vec4 with w 0, so that they share one value type with rotations.
    EXPECT_EQ(move.values[1], Vec4(-1, 0, 0, 0));  // glTF's +x is our -x
    EXPECT_EQ(bend->channels[1].interpolation, ModelAnimation::Interpolation::Step);
    const auto& turn = bend->channels[2];
    EXPECT_EQ(turn.interpolation, ModelAnimation::Interpolation::CubicSpline);
    // The six cubic entries are split by role: two values and two in-tangents, one per key.
    // Reading them as plain keys would give six values.
    ASSERT_EQ(turn.values.size(), 2u);
    ASSERT_EQ(turn.inTangents.size(), 2u);
    // 90° about y in a mirrored frame is 90° the other way about y.
    const float s = std::sqrt(0.5f);
    // The components are compared directly, so the sign counts: the negated quaternion is the same
    // rotation but would fail here.
    EXPECT_NEAR(glm::length(turn.values[1] - Vec4(0, -s, 0, s)), 0, 1e-6f);
}

// Loads the two shipped characters and checks them against fixed lists, so a changed joint count
// or a renamed part or clip fails here. Extra parts or clips in a model would go unnoticed.
TEST(ShippedCharacters, MonsterAndBossHaveTheirSkeletonsPartsAndClips) {
    struct Case {
        const char* file;
        size_t joints;
        std::vector<std::string> parts, clips;
    };
    const Case cases[] = {
        {"monster",
         22,
         {"MonsterBody"},
         {"Idle0", "Idle1", "Idle2", "Idle3", "Walk", "Wander", "Attack", "Knock", "Hurt", "Death",
          "Jump"}},
        {"boss",
         24,
         {"BossBody", "LeftArm1", "LeftArm2", "RightArm1", "RightArm2"},
         {"Idle", "Walk", "Attack", "Hurt", "Death"}},
    };
    Resources resources{HM_SOURCE_DIR "/data"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Status status;
        auto model = resources.Load<SkinnedModel>(std::string("models/") + c.file, &status);
        ASSERT_TRUE(model) << status.Text();
        EXPECT_EQ(model->GetSkeleton().joints.size(), c.joints);
        for (const auto& p : c.parts) {
            const SkinnedModel::Part* part = model->FindPart(p);
            ASSERT_TRUE(part) << p;
            const Mesh& m = *part->mesh;
            ASSERT_EQ(m.boneWeights.size(), m.positions.size());
            for (size_t v = 0; v < m.positions.size(); ++v) {
                const Vec4 w = m.boneWeights[v];
                // Weights must add up to 1, or the blended vertex would be pulled towards the
                // origin or pushed away from it.
                ASSERT_NEAR(w.x + w.y + w.z + w.w, 1, 1e-5f) << p << " vertex " << v;
                // The check covers all four influences, even those of weight zero, because an
                // index past the last joint has no skinning rows.
                for (int k = 0; k < 4; ++k) ASSERT_LT(m.boneIndices[v][k], float(c.joints));
            }
        }
        for (const auto& name : c.clips) {
            const ModelAnimation* a = model->FindAnimation(name);
            ASSERT_TRUE(a) << name;
            // A clip with no length, or just a single pose at time 0, would be caught here.
            EXPECT_GT(a->length, 0.2f) << name;
            // Every channel moves a joint the skeleton has.
            for (const auto& ch : a->channels) {
                // Channels find their joint by path text, not by number, so a mismatch in naming
                // would leave the joint unmoved. Each path is therefore looked up among the
                // skeleton's nodes.
                bool found = false;
                for (const auto& n : model->GetSkeleton().nodes) found = found || n.path == ch.path;
                EXPECT_TRUE(found) << name << ": " << ch.path;
            }
        }
    }
}

}  // namespace
}  // namespace hm
