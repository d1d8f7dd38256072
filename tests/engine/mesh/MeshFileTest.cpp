/*
 * Loads glTF and GLB fixtures through MeshFile and checks the mesh that comes out: geometry turned
 * into the engine's axes, winding, normals, uvs, materials and triangle runs. LoadOk turns a
 * failed load into a test failure with its message, and ExpectOutwardTriangles then judges the
 * winding and normals of the loaded cubes. Broken fixtures are loaded directly instead, so that
 * their error text can be examined. One test goes through Resources, using copies in a temporary
 * folder, to cover file choice and sharing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/data/Resources.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFile.h"

namespace hm {
namespace {

const std::filesystem::path kMeshes = HM_FIXTURES_DIR "/mesh";

// A failed load is reported here but null is still returned, so callers assert on the result
// before they use it.
std::shared_ptr<Mesh> LoadOk(const char* name) {
    std::string error;
    auto mesh = MeshFile::Load(kMeshes / name, error);
    EXPECT_NE(mesh, nullptr) << name << ": " << error;
    return mesh;
}

// Every triangle's first two edges cross to point away from the mesh's middle, the rule
// the built-in cube keeps (and the one back-face culling draws by).
void ExpectOutwardTriangles(const Mesh& m) {
    // A failed ASSERT leaves this helper only; the calling test carries on with its next line.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                   c = m.positions[m.indices[t + 2]];
        const Vec3 face = Cross(b - a, c - a);
        // The triangle's centroid minus the bounds centre serves as the outward direction. That
        // holds for a convex shape such as a cube, but a dented mesh could fail with correct
        // winding.
        ASSERT_GT(Dot(face, (a + b + c) / 3.0f - m.BoundsCenter()), 0) << "triangle " << t / 3;
        // Only the sign matters, so the face vector is left unnormalised. A vertex shared between
        // faces passes as long as its normal leans to the outer side of each.
        for (size_t k = 0; k < 3; ++k)
            ASSERT_GT(Dot(m.normals[m.indices[t + k]], face), 0) << "triangle " << t / 3;
    }
}

TEST(MeshFile, CrateTakesItsDefaultSceneWithNodeTransformsAndTurnsAxesWindingAndV) {
    auto m = LoadOk("crate.gltf");
    ASSERT_NE(m, nullptr);
    // Scene 1 only: the cube, not scene 0's lone triangle.
    EXPECT_EQ(m->TriangleCount(), 12);
    // Four vertices for each of six faces: corners are not merged across faces, because each face
    // needs its own normal and uvs there.
    ASSERT_EQ(m->positions.size(), 24u);
    ASSERT_EQ(m->normals.size(), 24u);
    ASSERT_EQ(m->uvs.size(), 24u);
    // In glTF's frame the doubled cube spans x 0..2, y 1..3, z 2..4; our x is its -x.
    EXPECT_NEAR(Distance(m->BoundsCenter(), Vec3(-1, 2, 3)), 0, 1e-5f);
    EXPECT_NEAR(Distance(m->BoundsExtents(), Vec3(1, 1, 1)), 0, 1e-5f);
    ExpectOutwardTriangles(*m);
    for (size_t i = 0; i < m->positions.size(); ++i) {
        const Vec3 p = m->positions[i];
        // Back to the file's own vertex: undo the x flip, the move and the doubling.
        const Vec3 local((-p.x - 1) / 2, (p.y - 2) / 2, (p.z - 3) / 2);
        // The file's uv is (x + 0.5, y + 0.5) with v from the top; ours counts from the bottom.
        EXPECT_NEAR(m->uvs[i].x, local.x + 0.5f, 1e-5f) << i;
        // For the vertex at (-2, 1, 2), local is (0.5, -0.5, -0.5), so the expected uv is (1, 1):
        // the file's v of 0 becomes 1.
        EXPECT_NEAR(m->uvs[i].y, 1 - (local.y + 0.5f), 1e-5f) << i;
        // Each face's normal points out of its face.
        const Vec3 n = m->normals[i];
        EXPECT_NEAR(Magnitude(n), 1, 1e-5f);
        // Half the cube's side is 1, so a corner's offset measured along its own face normal is 1,
        // and an inward normal would give -1.
        EXPECT_GT(Dot(n, p - m->BoundsCenter()), 0.99f) << i;
    }
}

TEST(MeshFile, BinaryFileWithoutIndicesPlacedByAMatrixWithShortUvs) {
    auto m = LoadOk("crate_binary.glb");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->TriangleCount(), 12);
    // Without indices no vertex is shared: 12 triangles times 3 corners.
    EXPECT_EQ(m->positions.size(), 36u);
    // Turned a quarter about y (a cube stays a cube) and raised by 1 m.
    EXPECT_NEAR(Distance(m->BoundsCenter(), Vec3(0, 1, 0)), 0, 1e-5f);
    EXPECT_NEAR(Distance(m->BoundsExtents(), Vec3(0.5f)), 0, 1e-5f);
    ExpectOutwardTriangles(*m);
    for (size_t i = 0; i < m->positions.size(); ++i) {
        // v was y + 0.5 in the cube's frame (y is untouched by the turn), read from 0..65535.
        const float v = m->positions[i].y - 1 + 0.5f;
        // A top vertex at y 1.5 has v 1 and so ends at 0. The tolerance is wider than one 16-bit
        // step, about 0.000015.
        EXPECT_NEAR(m->uvs[i].y, 1 - v, 1e-4f) << i;
        // Each corner lies at one end of the texture's width; either end is accepted, since this
        // does not work out which one belongs to the vertex.
        EXPECT_TRUE(std::fabs(m->uvs[i].x) < 1e-4f || std::fabs(m->uvs[i].x - 1) < 1e-4f) << i;
    }
}

// A mirroring transform reverses the sense in which triangles turn. Correcting the winding for the
// axis change alone would leave this cube inside out.
TEST(MeshFile, MirroringNodeStillGivesOutwardTriangles) {
    auto m = LoadOk("mirrored.gltf");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->TriangleCount(), 12);
    ExpectOutwardTriangles(*m);
}

TEST(MeshFile, PropWithoutNormalsOrScenesGetsOutwardNormals) {
    auto m = LoadOk("bare.gltf");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->TriangleCount(), 12);
    // Eight vertices mean that each corner is shared by three faces, so the normals made for it
    // have to blend those faces.
    ASSERT_EQ(m->normals.size(), 8u);
    EXPECT_NEAR(Distance(m->BoundsExtents(), Vec3(0.5f)), 0, 1e-6f);
    ExpectOutwardTriangles(*m);
    // A cube's face normal is about 55 degrees from the corner's diagonal. The 40 degree limit
    // therefore rejects a corner that took its normal from a single face.
    for (size_t i = 0; i < 8; ++i) {
        const Vec3 n = m->normals[i];
        EXPECT_NEAR(Magnitude(n), 1, 1e-5f);
        // A corner's normal leans out along its diagonal, within 40 degrees of it.
        EXPECT_GT(Dot(n, Normalized(m->positions[i])), std::cos(40 * kDeg2Rad)) << i;
        // A file without uvs still gets one per vertex, all zero, so the array can be indexed like
        // the positions.
        EXPECT_EQ(m->uvs[i], Vec2(0, 0));
    }
}

TEST(MeshFile, RefusesWhatItCannotDrawWithOneLineNamingThePlace) {
    struct Case {
        const char* file;
        const char* message;
    };
    // Each message is matched as a part of the error, so the surrounding text may differ. The
    // cases range from a missing file and bad JSON to faults in buffers, accessors and indices.
    for (const Case c : {
             Case{"bad_points.gltf",
                  "mesh 0 primitive 1: draws points; only triangles are supported"},
             Case{"bad_sparse.gltf",
                  "mesh 0 primitive 0 POSITION (accessor 0): sparse accessors are not supported"},
             Case{"bad_no_position.gltf", "mesh 0 primitive 0: has no POSITION"},
             Case{"bad_index.gltf",
                  "mesh 0 primitive 0: index 7 (at 2) is past the last vertex (3 vertices)"},
             Case{"bad_short_buffer.gltf", "reaches past the end of buffer 0 (36 bytes)"},
             Case{"bad_missing_buffer.gltf", "File not found : nothere.bin"},
             Case{"bad_not_gltf.gltf", "parse error"},
             Case{"no_such_file.glb", "cannot be read"},
         }) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_EQ(MeshFile::Load(kMeshes / c.file, error), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(MeshFile, ResourcesFindGlbBeforeGltfAndShareTheMesh) {
    const auto dir = std::filesystem::temp_directory_path() / "hm_mesh_resources_test";
    // The folder name is fixed, so leftovers of an interrupted run are cleared first; copy_file
    // would otherwise fail on files already there.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "props");
    std::filesystem::copy_file(kMeshes / "crate_binary.glb", dir / "props/crate.glb");
    std::filesystem::copy_file(kMeshes / "crate.gltf", dir / "props/crate.gltf");
    std::filesystem::copy_file(kMeshes / "bare.gltf", dir / "props/bare.gltf");
    Resources resources(dir);
    auto crate = resources.Load<Mesh>("props/crate");
    ASSERT_NE(crate, nullptr);
    // The vertex count tells the two crates apart: 36 in the .glb, 24 in the .gltf.
    EXPECT_EQ(crate->positions.size(), 36u) << "the .glb wins";
    EXPECT_EQ(crate->AssetPath(), "props/crate");
    // Equal pointers show that a second request gives the mesh already held rather than another
    // copy.
    EXPECT_EQ(resources.Load<Mesh>("props/crate"), crate);
    auto bare = resources.Load<Mesh>("props/bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->TriangleCount(), 12);
    EXPECT_NE(bare->Version(), Mesh().Version()) << "marked changed after filling";
    std::filesystem::remove_all(dir);
}

TEST(MeshFile, MaterialsComeWithTheirFactorsImagesAndRunsOfTriangles) {
    auto mesh = LoadOk("two_materials.gltf");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->materials.size(), 2u);
    const MeshMaterial& red = mesh->materials[0];
    EXPECT_EQ(red.name, "red");
    EXPECT_EQ(red.baseColor, Vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(red.metallic, 0.25f);
    EXPECT_FLOAT_EQ(red.roughness, 0.5f);
    // An image index of -1 means the material has no such image; other values index mesh->images.
    EXPECT_EQ(red.baseColorImage, -1);
    EXPECT_EQ(red.emissive, Vec3(0, 0, 0));
    const MeshMaterial& blue = mesh->materials[1];
    EXPECT_EQ(blue.baseColorImage, 0);
    EXPECT_EQ(blue.normalImage, 0) << "one image used twice is kept once";
    EXPECT_FLOAT_EQ(blue.normalScale, 0.5f);
    EXPECT_FLOAT_EQ(blue.roughness, 1.0f) << "glTF's default";
    EXPECT_NEAR(blue.emissive.z, 0.6f, 1e-6f) << "times its strength";
    ASSERT_EQ(mesh->images.size(), 1u);
    ASSERT_GT(mesh->images[0].size(), 8u);
    EXPECT_EQ(mesh->images[0][1], 'P') << "the file's bytes, not decoded";
    ASSERT_EQ(mesh->subMeshes.size(), 2u);
    // Each run is a range of the mesh's index array: 6 indices are two triangles, and the second
    // run starts where the first ends.
    EXPECT_EQ(mesh->subMeshes[0].firstIndex, 0u);
    EXPECT_EQ(mesh->subMeshes[0].indexCount, 6u);
    EXPECT_EQ(mesh->subMeshes[0].material, 0);
    EXPECT_EQ(mesh->subMeshes[1].firstIndex, 6u);
    EXPECT_EQ(mesh->subMeshes[1].material, 1);
    std::string error;
    // A material that names a missing texture refuses the whole file instead of loading without
    // the image.
    EXPECT_EQ(MeshFile::Load(kMeshes / "bad_texture.gltf", error), nullptr);
    EXPECT_NE(error.find("material 1 base colour texture 4 does not exist"), std::string::npos)
        << error;
}

}  // namespace
}  // namespace hm
