/*
 * Turns a glTF file into a skeleton, skinned meshes and animations, or into a one-line reason why
 * it cannot. Load parses the bytes with tinygltf and hands the result to a Reader, which works in
 * a fixed order: node paths, the one skin, the meshes that wear it, then the animations. Later
 * steps lean on earlier ones: the skeleton is built from the paths and parents, and vertices are
 * checked against the skeleton's joints. A failed check raises a Refusal that Load catches, so a
 * caller gets a whole model or null.
 */
#include "engine/mesh/SkinnedModel.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <optional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "engine/mesh/GltfAccessor.h"
#include "engine/mesh/GltfAnimationReader.h"
#include "engine/mesh/GltfBufferFolder.h"
#include "engine/mesh/Mesh.h"

namespace hm {
namespace {

using Refusal = GltfAccessor::Refusal;

// Callers count on this not returning: after a failed check they go straight on to index or divide
// by the value they tested. Load catches the Refusal and passes its message on.
void Refuse(std::string message) {
    GltfAccessor::Refuse(std::move(message));
}

// Reports success without decoding anything. Only meshes, skins and animations are taken from the
// file, so the content of a picture need not be readable.
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                 const unsigned char*, int, void*) {
    return true;
}

// Trailing line ends go first, so that they do not turn into a dangling separator: "a\r\nb\n"
// becomes "a; b".
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The search resumes at the replaced spot; the inserted text holds no newline, so the loop
    // ends.
    for (size_t i = 0; (i = text.find('\n', i)) != std::string::npos;) text.replace(i, 1, "; ");
    std::erase(text, '\r');
    return text;
}

// glTF's right-handed axes to ours: x is negated, so a matrix M becomes S·M·S with
// S = diag(-1, 1, 1, 1).
Mat4 ToOurAxes(const Mat4& m) {
    const Mat4 s = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
    // Mirroring on both sides leaves the determinant alone, so a rotation stays a rotation, while
    // a translation of 2 along x becomes -2.
    return s * m * s;
}

// Fills the local pose from either a matrix or separate translation, rotation and scale; a matrix
// wins and the rest is then not looked at. Parts the file leaves out keep the defaults of
// Skeleton::Node, which are no movement, no turn and scale 1.
void ReadRestPose(const tinygltf::Node& node, Skeleton::Node& out, const std::string& place) {
    if (!node.matrix.empty()) {
        if (node.matrix.size() != 16) Refuse(place + ": a matrix has 16 numbers");
        const Mat4 m(glm::make_mat4(node.matrix.data()));
        // The length of each of the first three columns is the scale along that axis. A zero
        // length is refused before the columns are divided by it.
        const Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
        if (scale.x <= 0 || scale.y <= 0 || scale.z <= 0)
            Refuse(place + ": a matrix without scale");
        const glm::mat3 turn{Vec3(m[0]) / scale.x, Vec3(m[1]) / scale.y, Vec3(m[2]) / scale.z};
        const Quat rotation = glm::quat_cast(turn);
        out.position = Vec3(-m[3].x, m[3].y, m[3].z);
        // Mirroring x keeps the x part of a rotation axis and reverses y and z, so a quarter turn
        // about +y becomes one about -y. This matches what ToOurAxes does to a whole matrix.
        out.rotation = Quat(rotation.w, rotation.x, -rotation.y, -rotation.z);
        out.scale = scale;
        return;
    }
    if (!node.translation.empty()) {
        if (node.translation.size() != 3) Refuse(place + ": a translation has 3 numbers");
        out.position = Vec3(-node.translation[0], node.translation[1], node.translation[2]);
    }
    if (!node.rotation.empty()) {
        if (node.rotation.size() != 4) Refuse(place + ": a rotation has 4 numbers");
        const auto& r = node.rotation;  // x, y, z, w
        // The file puts w last and the Quat constructor takes it first. Normalising absorbs
        // rounding in the stored numbers.
        out.rotation = glm::normalize(Quat(static_cast<float>(r[3]), static_cast<float>(r[0]),
                                           static_cast<float>(-r[1]), static_cast<float>(-r[2])));
    }
    if (!node.scale.empty()) {
        if (node.scale.size() != 3) Refuse(place + ": a scale has 3 numbers");
        out.scale = Vec3(node.scale[0], node.scale[1], node.scale[2]);
    }
}

// One pass over a parsed model. It keeps a reference to the model, so the model must outlive it,
// and the tables filled by FindPaths serve all later steps.
class Reader {
public:
    explicit Reader(const tinygltf::Model& model) : model_(model) {}

    void Run(Skeleton& skeleton, std::vector<SkinnedModel::Part>& parts,
             std::vector<ModelAnimation>& animations) {
        FindPaths();
        int skinIndex = -1;
        std::vector<size_t> skinnedNodes;
        for (size_t i = 0; i < model_.nodes.size(); ++i) {
            const tinygltf::Node& node = model_.nodes[i];
            // Needs both a mesh and a skin: unskinned meshes in the file are passed over without a
            // message.
            if (node.skin < 0 || node.mesh < 0) continue;
            if (skinIndex >= 0 && node.skin != skinIndex)
                Refuse("node '" + node.name + "': uses skin " + std::to_string(node.skin) +
                       " where the model's other meshes use skin " + std::to_string(skinIndex) +
                       "; a model has one skeleton");
            skinIndex = node.skin;
            skinnedNodes.push_back(i);
        }
        if (skinIndex < 0) Refuse("has no skinned mesh (no node with both a mesh and a skin)");
        if (static_cast<size_t>(skinIndex) >= model_.skins.size())
            Refuse("skin " + std::to_string(skinIndex) + " does not exist");
        // The skin has to be read before the parts: AddPrimitive checks joint numbers against
        // skeleton.joints, and MakePart uses their inverse bind matrices.
        ReadSkin(model_.skins[static_cast<size_t>(skinIndex)], skinIndex, skeleton);
        for (size_t n : skinnedNodes) ReadParts(n, skeleton, parts);
        animations = GltfAnimationReader::Read(model_, paths_);
    }

private:
    // Paths from below the top node when the scene has one, else from the scene root.
    void FindPaths() {
        const size_t n = model_.nodes.size();
        parents_.assign(n, -1);
        for (size_t i = 0; i < n; ++i) {
            for (int c : model_.nodes[i].children) {
                if (c < 0 || static_cast<size_t>(c) >= n)
                    Refuse("node " + std::to_string(i) + ": child " + std::to_string(c) +
                           " does not exist");
                // A parent already set means the node was listed before, so a child named twice by
                // the same node is refused too. With one parent each, there is a single way up
                // from any joint.
                if (parents_[static_cast<size_t>(c)] >= 0)
                    Refuse("node " + std::to_string(c) + ": has two parents");
                parents_[static_cast<size_t>(c)] = static_cast<int>(i);
            }
        }
        std::vector<int> tops;
        if (!model_.scenes.empty()) {
            // A default scene that is unset or out of range falls back to the first scene.
            const size_t scene =
                model_.defaultScene >= 0 &&
                        static_cast<size_t>(model_.defaultScene) < model_.scenes.size()
                    ? static_cast<size_t>(model_.defaultScene)
                    : 0;
            tops = model_.scenes[scene].nodes;
        } else {
            for (size_t i = 0; i < n; ++i)
                if (parents_[i] < 0) tops.push_back(static_cast<int>(i));
        }
        paths_.assign(n, std::string());
        order_.clear();
        // With a single top node its name is left out of the paths: Monster > Hips > Spine gives
        // "Hips/Spine". With several tops each name is needed to tell the branches apart, giving
        // "Monster/Hips/Spine".
        const bool oneTop = tops.size() == 1;
        for (int t : tops) {
            if (t < 0 || static_cast<size_t>(t) >= n)
                Refuse("the scene's node " + std::to_string(t) + " does not exist");
            if (oneTop) {
                // The top is put in the order but keeps an empty path.
                top_ = t;
                order_.push_back(static_cast<size_t>(t));
                for (int c : model_.nodes[static_cast<size_t>(t)].children)
                    Visit(static_cast<size_t>(c), "", 0);
            } else {
                Visit(static_cast<size_t>(t), "", 0);
            }
        }
    }

    // Writes the path of a node before going down to its children, which build theirs on it. Child
    // numbers are not tested here because FindPaths has already checked every one.
    void Visit(size_t node, const std::string& parentPath, int depth) {
        // Nodes that form a ring would recurse without end; the limit stops them, and also refuses
        // a plain chain nested deeper than this.
        if (depth > 256) Refuse("node " + std::to_string(node) + ": is its own ancestor");
        const std::string& name = model_.nodes[node].name;
        paths_[node] = parentPath.empty() ? name : parentPath + "/" + name;
        order_.push_back(node);
        for (int c : model_.nodes[node].children)
            Visit(static_cast<size_t>(c), paths_[node], depth + 1);
    }

    // Builds the node list and the joint list of the skeleton. Nodes follow order_, joints follow
    // the skin's own list, and Joint::node ties the two together.
    void ReadSkin(const tinygltf::Skin& skin, int index, Skeleton& skeleton) {
        skeleton.name = skin.name.empty() ? "skin " + std::to_string(index) : skin.name;
        const std::string place = "skin '" + skeleton.name + "'";
        if (skin.joints.empty()) Refuse(place + ": has no joints");
        if (skin.joints.size() > static_cast<size_t>(Skeleton::kMaxJoints))
            Refuse(place + ": has " + std::to_string(skin.joints.size()) +
                   " joints; the skinning shader takes at most " +
                   std::to_string(Skeleton::kMaxJoints));
        // glTF allows a skin to omit these and mean identity matrices; here they are required.
        if (skin.inverseBindMatrices < 0) Refuse(place + ": has no inverse bind matrices");
        const GltfAccessor ibm =
            GltfAccessor::Open(model_, skin.inverseBindMatrices, place + " inverse bind matrices");
        if (!ibm.IsFloat() || ibm.Components() != 16)
            Refuse(place + " inverse bind matrices: expected 4x4 float matrices");
        // Spare matrices past the last joint are accepted and ignored.
        if (ibm.Count() < skin.joints.size())
            Refuse(place + ": " + std::to_string(ibm.Count()) + " inverse bind matrices for " +
                   std::to_string(skin.joints.size()) + " joints");
        // The joints and the nodes between them and the top, in the file's order (parents
        // before children).
        std::vector<bool> wanted(model_.nodes.size(), false);
        for (int j : skin.joints) {
            if (j < 0 || static_cast<size_t>(j) >= model_.nodes.size())
                Refuse(place + ": joint node " + std::to_string(j) + " does not exist");
            // Climbs from the joint towards the root, marking each node passed. With one top node
            // the climb stops short of it; with several, top_ is -1 and the climb takes in the top
            // node as well.
            for (int n = j; n >= 0 && n != top_; n = parents_[static_cast<size_t>(n)])
                wanted[static_cast<size_t>(n)] = true;
        }
        // Maps a node number of the file to its place in skeleton.nodes; -1 stands for a node that
        // is not in the skeleton.
        std::vector<int> nodeIndex(model_.nodes.size(), -1);
        for (size_t n : order_) {
            if (!wanted[n]) continue;
            Skeleton::Node node;
            node.name = model_.nodes[n].name;
            node.path = paths_[n];
            if (node.path.empty())
                Refuse(place + ": joint node " + std::to_string(n) +
                       " is not below the scene's nodes");
            const int parent = parents_[n];
            // The parent was placed in an earlier turn, because order_ lists parents first. A
            // child of the single top node gets -1 here, as that node is never placed.
            node.parent = parent >= 0 ? nodeIndex[static_cast<size_t>(parent)] : -1;
            ReadRestPose(model_.nodes[n], node, place + " node '" + node.name + "'");
            nodeIndex[n] = static_cast<int>(skeleton.nodes.size());
            skeleton.nodes.push_back(std::move(node));
        }
        // The order of the skin's list must be kept, since JOINTS_0 in the vertices counts along
        // it.
        for (size_t j = 0; j < skin.joints.size(); ++j) {
            Skeleton::Joint joint;
            joint.node = nodeIndex[static_cast<size_t>(skin.joints[j])];
            // Catches a joint that the scene does not reach, and also a joint that is the single
            // top node itself.
            if (joint.node < 0)
                Refuse(place + ": joint " + std::to_string(j) + " is not below the scene's nodes");
            float m[16];
            // Both glTF and glm store matrices column by column, so the 16 numbers go over in
            // order.
            for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(ibm.Get(j, i));
            joint.inverseBind = ToOurAxes(glm::make_mat4(m));
            skeleton.joints.push_back(joint);
        }
    }

    // The whole mesh of a skinned node, then (when it has several) each of its primitives
    // alone, named "<node>.<material>", so that each can wear a material of its own.
    void ReadParts(size_t nodeIndex, const Skeleton& skeleton,
                   std::vector<SkinnedModel::Part>& parts) {
        const tinygltf::Node& node = model_.nodes[nodeIndex];
        if (static_cast<size_t>(node.mesh) >= model_.meshes.size())
            Refuse("node '" + node.name + "': mesh " + std::to_string(node.mesh) +
                   " does not exist");
        const tinygltf::Mesh& source = model_.meshes[static_cast<size_t>(node.mesh)];
        const std::string place = "skin '" + skeleton.name + "': mesh '" + node.name + "'";
        std::vector<size_t> all;
        for (size_t p = 0; p < source.primitives.size(); ++p) all.push_back(p);
        parts.push_back(MakePart(node.name, source, all, place, skeleton));
        // A single primitive would only repeat the whole mesh. A mesh with two primitives gives
        // three parts, the whole one first.
        if (source.primitives.size() < 2) return;
        for (size_t p = 0; p < source.primitives.size(); ++p) {
            const int m = source.primitives[p].material;
            // A primitive whose material is absent or has no name is called by its number, as in
            // "Body.1".
            const std::string material =
                m >= 0 && static_cast<size_t>(m) < model_.materials.size() &&
                        !model_.materials[static_cast<size_t>(m)].name.empty()
                    ? model_.materials[static_cast<size_t>(m)].name
                    : std::to_string(p);
            parts.push_back(MakePart(node.name + "." + material, source, {p}, place, skeleton));
        }
    }

    // Joins the given primitives into one mesh, then measures for each joint how far the vertices
    // it moves reach. The spheres come from two passes: the first finds a box around the points,
    // the second the radius about the middle of that box.
    SkinnedModel::Part MakePart(const std::string& name, const tinygltf::Mesh& source,
                                const std::vector<size_t>& primitives, const std::string& place,
                                const Skeleton& skeleton) {
        SkinnedModel::Part part;
        part.name = name;
        auto mesh = std::make_shared<Mesh>();
        for (size_t p : primitives)
            AddPrimitive(source.primitives[p], place + " primitive " + std::to_string(p), skeleton,
                         *mesh);
        if (mesh->indices.empty()) Refuse(place + ": holds no triangles to draw");
        mesh->MarkChanged();
        // Spheres around each joint's vertices, in that joint's bind space.
        const size_t joints = skeleton.joints.size();
        // The limits start inside out, so a joint that no vertex uses still has lo above hi
        // afterwards and can be recognised.
        std::vector<Vec3> lo(joints, Vec3(std::numeric_limits<float>::max()));
        std::vector<Vec3> hi(joints, Vec3(-std::numeric_limits<float>::max()));
        // Calls `visit` once for each joint that pulls on a vertex, with the vertex moved into
        // that joint's bind space. A vertex shared by two joints therefore counts towards both
        // spheres.
        const auto eachInfluence = [&](auto&& visit) {
            for (size_t v = 0; v < mesh->positions.size(); ++v) {
                for (int k = 0; k < 4; ++k) {
                    if (mesh->boneWeights[v][k] <= 0) continue;
                    const size_t j = static_cast<size_t>(mesh->boneIndices[v][k]);
                    visit(j, Vec3(skeleton.joints[j].inverseBind * Vec4(mesh->positions[v], 1)));
                }
            }
        };
        eachInfluence([&](size_t j, Vec3 p) {
            lo[j] = glm::min(lo[j], p);
            hi[j] = glm::max(hi[j], p);
        });
        part.jointSpheres.assign(joints, Vec4(0, 0, 0, -1));
        for (size_t j = 0; j < joints; ++j) {
            // A used joint goes from radius -1 to 0 here and grows below; an unused one stays at
            // -1.
            if (lo[j].x <= hi[j].x) part.jointSpheres[j] = Vec4((lo[j] + hi[j]) * 0.5f, 0);
        }
        eachInfluence([&](size_t j, Vec3 p) {
            Vec4& s = part.jointSpheres[j];
            // Points at x = 0 and x = 2 give a centre at x = 1 and a radius of 1. A joint with a
            // single vertex keeps radius 0.
            s.w = std::max(s.w, glm::length(p - Vec3(s)));
        });
        part.mesh = std::move(mesh);
        return part;
    }

    // Checks the layout of all attributes first, then appends the vertices and at last the
    // triangles to `out`. A refusal midway leaves `out` half filled, which does no harm because
    // the exception discards the whole model.
    void AddPrimitive(const tinygltf::Primitive& prim, const std::string& place,
                      const Skeleton& skeleton, Mesh& out) {
        // In tinygltf -1 means that the file gave no mode, for which glTF prescribes triangles.
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
            Refuse(place + ": only triangles are supported");
        const auto attribute = [&](const char* name) {
            const auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        // Opens an attribute that must be present as plain floats; optional ones are looked up
        // with `attribute` before this is called.
        const auto floats = [&](const char* name, int width) {
            const int index = attribute(name);
            if (index < 0) Refuse(place + ": has no " + name);
            GltfAccessor a = GltfAccessor::Open(model_, index, place + " " + name);
            if (!a.IsFloat() || a.Components() != width)
                Refuse(place + " " + name + ": expected " + std::to_string(width) +
                       " floats per vertex");
            return a;
        };
        const GltfAccessor positions = floats("POSITION", 3);
        const size_t count = positions.Count();
        std::optional<GltfAccessor> normals, uvs;
        if (attribute("NORMAL") >= 0) normals = floats("NORMAL", 3);
        if (attribute("TEXCOORD_0") >= 0) {
            uvs = GltfAccessor::Open(model_, attribute("TEXCOORD_0"), place + " TEXCOORD_0");
            if (uvs->Components() != 2 || !(uvs->IsFloat() || uvs->Normalized()))
                Refuse(place + " TEXCOORD_0: expected 2 floats or normalised integers per vertex");
        }
        if (attribute("JOINTS_0") < 0) Refuse(place + ": has no JOINTS_0");
        const GltfAccessor joints =
            GltfAccessor::Open(model_, attribute("JOINTS_0"), place + " JOINTS_0");
        // Joint numbers must be whole numbers; normalised integers would be read as fractions.
        if (joints.Components() != 4 || joints.Normalized() ||
            (joints.ComponentType() != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
             joints.ComponentType() != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))
            Refuse(place + " JOINTS_0: expected 4 unsigned bytes or shorts per vertex");
        if (attribute("WEIGHTS_0") < 0) Refuse(place + ": has no WEIGHTS_0");
        const GltfAccessor weights =
            GltfAccessor::Open(model_, attribute("WEIGHTS_0"), place + " WEIGHTS_0");
        if (weights.Components() != 4 || !(weights.IsFloat() || weights.Normalized()))
            Refuse(place + " WEIGHTS_0: expected 4 floats or normalised integers per vertex");
        // The loop below reads every attribute at the same vertex number, so all must be as long
        // as POSITION. Absent normals and uvs are null and skipped.
        for (const GltfAccessor* a : std::initializer_list<const GltfAccessor*>{
                 normals ? &*normals : nullptr, uvs ? &*uvs : nullptr, &joints, &weights}) {
            if (a && a->Count() != count)
                Refuse(place + ": its attributes differ in count from POSITION");
        }
        // Earlier primitives may already be in the mesh, so this one's indices are shifted by the
        // vertices present: after 100 vertices, index 5 becomes 105.
        const size_t base = out.positions.size();
        if (base + count > std::numeric_limits<uint32_t>::max())
            Refuse(place + ": too many vertices");
        const size_t jointCount = skeleton.joints.size();
        for (size_t i = 0; i < count; ++i) {
            const Vec3 p(positions.Get(i, 0), positions.Get(i, 1), positions.Get(i, 2));
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                Refuse(place + " POSITION: vertex " + std::to_string(i) + " is not a finite point");
            out.positions.emplace_back(-p.x, p.y, p.z);
            Vec3 n(0, 1, 0);
            if (normals) {
                const Vec3 w(normals->Get(i, 0), normals->Get(i, 1), normals->Get(i, 2));
                const float len = glm::length(w);
                if (len > 1e-12f && std::isfinite(len)) n = Vec3(-w.x, w.y, w.z) / len;
            }
            out.normals.push_back(n);
            // v is turned over: 0.25 in the file becomes 0.75.
            out.uvs.push_back(uvs ? Vec2(uvs->Get(i, 0), 1.0 - uvs->Get(i, 1)) : Vec2(0, 0));
            Vec4 index(0), weight(0);
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                weight[k] = static_cast<float>(weights.Get(i, k));
                index[k] = static_cast<float>(joints.Get(i, k));
                if (!std::isfinite(weight[k]) || weight[k] < 0)
                    Refuse(place + ": vertex " + std::to_string(i) + " has a negative weight");
                // Only slots with weight are checked, because an unused slot may hold any number.
                if (weight[k] > 0 && index[k] >= static_cast<float>(jointCount))
                    Refuse(place + ": vertex " + std::to_string(i) + " names joint " +
                           std::to_string(static_cast<size_t>(index[k])) + "; the skin has " +
                           std::to_string(jointCount));
                // Unused slots are set to joint 0, so that no index past the last joint gets into
                // the mesh.
                if (weight[k] == 0) index[k] = 0;
                sum += weight[k];
            }
            // Keeps the division below away from zero.
            if (!(sum > 1e-6f))
                Refuse(place + ": vertex " + std::to_string(i) + " has weights that sum to zero");
            out.boneIndices.push_back(index);
            // Weights need not sum to 1 in the file: 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0.
            out.boneWeights.push_back(weight / sum);
        }
        std::vector<uint32_t> order;
        if (prim.indices >= 0) {
            const GltfAccessor ix = GltfAccessor::Open(model_, prim.indices, place + " indices");
            if (ix.Components() != 1 || ix.Normalized() || ix.IsFloat())
                Refuse(place + " indices: expected unsigned bytes, shorts or ints");
            for (size_t i = 0; i < ix.Count(); ++i) {
                // A double holds any 32-bit index exactly, so the comparison with the vertex count
                // loses nothing.
                const double v = ix.Get(i, 0);
                if (v < 0 || v >= static_cast<double>(count))
                    Refuse(place + ": index " + std::to_string(static_cast<long long>(v)) +
                           " is past the last vertex");
                order.push_back(static_cast<uint32_t>(v));
            }
        } else {
            // Without indices, each three vertices in a row form a triangle.
            for (size_t i = 0; i < count; ++i) order.push_back(static_cast<uint32_t>(i));
        }
        if (order.size() % 3 != 0) Refuse(place + ": the indices make no whole triangles");
        // Fits, thanks to the vertex limit above. With b = 100 the triangle 0, 1, 2 is stored as
        // 100, 102, 101.
        const uint32_t b = static_cast<uint32_t>(base);
        // Negating x turns the winding; ours is clockwise seen from outside.
        for (size_t i = 0; i < order.size(); i += 3)
            out.indices.insert(out.indices.end(),
                               {b + order[i], b + order[i + 2], b + order[i + 1]});
    }

    const tinygltf::Model& model_;
    // By node number of the file; -1 for a node without a parent.
    std::vector<int> parents_;
    // By node number of the file; empty for the single top node and for nodes the scene does not
    // reach.
    std::vector<std::string> paths_;
    std::vector<size_t> order_;  // depth first from the top, parents before children
    // The single top node, or -1 when the scene has several.
    int top_ = -1;
};

// Lets buffers come from anywhere in the data folder when the context has resources; without them
// the empty root makes Load keep to the file's own folder.
std::shared_ptr<Asset> LoadSkinnedModelAsset(const std::filesystem::path& file, LoadContext& ctx) {
    std::string error;
    auto model = SkinnedModel::Load(
        file, error, ctx.resources ? ctx.resources->DataDir() : std::filesystem::path());
    if (!model) ctx.Error(error);
    return model;
}

// The value itself has no use: initialising it runs the registration, which ties both file endings
// to this loader.
const bool kSkinnedModelLoader = [] {
    Resources::RegisterLoader(std::type_index(typeid(SkinnedModel)),
                              Resources::Loader{{".glb", ".gltf"}, &LoadSkinnedModelAsset});
    return true;
}();

}  // namespace

// Names must match exactly and the first match wins. The pointer leads into parts_, so it is valid
// only while the model lives.
const SkinnedModel::Part* SkinnedModel::FindPart(std::string_view name) const {
    if (name.empty()) return parts_.empty() ? nullptr : &parts_.front();
    for (const Part& p : parts_)
        if (p.name == name) return &p;
    return nullptr;
}

// Unlike FindPart, an empty name gets no special treatment.
const ModelAnimation* SkinnedModel::FindAnimation(std::string_view name) const {
    for (const ModelAnimation& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

std::shared_ptr<SkinnedModel> SkinnedModel::Load(const std::filesystem::path& file,
                                                 std::string& error,
                                                 const std::filesystem::path& root) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return nullptr;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // tinygltf takes the length as an unsigned int, so a larger size would be cut short by the
    // cast below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = "is too large for a model file";
        return nullptr;
    }
    tinygltf::TinyGLTF reader;
    reader.SetImageLoader(&IgnoreImage, nullptr);
    GltfBufferFolder folder(root.empty() ? std::filesystem::absolute(file).parent_path() : root);
    reader.SetFsCallbacks(folder.Callbacks());
    tinygltf::Model model;
    std::string err, warn;
    const std::string baseDir = file.parent_path().string();
    const unsigned int size = static_cast<unsigned int>(bytes.size());
    // The first four bytes decide between the binary and the text form; the file's ending plays no
    // part.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    try {
        const bool ok =
            binary ? reader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), size, baseDir)
                   : reader.LoadASCIIFromString(&model, &err, &warn,
                                                reinterpret_cast<const char*>(bytes.data()), size,
                                                baseDir);
        // Asked before the general failure, so that the message names the buffer that was turned
        // away.
        if (!ok && !folder.Refused().empty()) {
            error = "buffer '" + folder.Refused() + "' lies outside the data folder";
            return nullptr;
        }
        if (!ok) {
            error = err.empty() ? "is no glTF file" : OneLine(err);
            return nullptr;
        }
        auto out = std::make_shared<SkinnedModel>();
        // Fills the model in place; it is returned only if Run gets to its end.
        Reader(model).Run(out->skeleton_, out->parts_, out->animations_);
        return out;
    } catch (const Refusal& r) {
        error = r.message;
    } catch (const std::exception& e) {
        error = "is no glTF file: " + OneLine(e.what());
    }
    return nullptr;
}

}  // namespace hm
