/*
 * Parses a glTF file with tinygltf and flattens its node tree into a single Mesh. Load reads the
 * bytes, has tinygltf parse them, runs a Builder over the model and then reads the materials.
 * Inside the Builder, AddNode carries a world matrix down to AddMesh and AddPrimitive, which reads
 * vertices and indices through bounds-checked AccessorData views and appends them to the shared
 * output mesh. Faults the Builder finds are thrown as a Refusal, which Load turns into error text
 * and a null result, dropping the half-filled mesh. A static initialiser registers the same path
 * as the loader for .glb and .gltf assets.
 */
#include "engine/mesh/MeshFile.h"

#include <tiny_gltf.h>

#include "engine/mesh/GltfBufferFolder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "engine/mesh/GltfMaterials.h"
#include "engine/mesh/Mesh.h"

namespace hm {
namespace {

// Thrown inside the reader with the place and the fault; Load turns it into the error.
struct Refusal {
    std::string message;
};

// Throwing leaves the whole node recursion at once, so none of the Builder's methods has to return
// a failure. Call it only beneath the try block in Load.
[[noreturn]] void Refuse(std::string message) {
    throw Refusal{std::move(message)};
}

std::string N(size_t v) {
    return std::to_string(v);
}

// Images are kept as their file bytes; the renderer decodes those its materials use.
bool KeepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    // A negative size counts as zero and leaves the image empty.
    image->image.assign(bytes, bytes + std::max(size, 0));
    image->as_is = true;
    // Returning false would make tinygltf fail the whole load over one image.
    return true;
}

// tinygltf's errors span lines; ours are one.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The search resumes at the "; " just written, which holds no newline, so the loop ends.
    // "a\r\nb\n" loses its tail, becomes "a\r; b" here and "a; b" after the erase below.
    for (size_t i = 0; (i = text.find('\n', i)) != std::string::npos;) text.replace(i, 1, "; ");
    std::erase(text, '\r');
    return text;
}

// Each phrase completes "draws ..." in AddPrimitive's message. Triangles have no case because
// AddPrimitive accepts them before it asks for a name.
const char* ModeName(int mode) {
    switch (mode) {
        case TINYGLTF_MODE_POINTS:
            return "points";
        case TINYGLTF_MODE_LINE:
            return "lines";
        case TINYGLTF_MODE_LINE_LOOP:
            return "a line loop";
        case TINYGLTF_MODE_LINE_STRIP:
            return "a line strip";
        case TINYGLTF_MODE_TRIANGLE_STRIP:
            return "a triangle strip";
        case TINYGLTF_MODE_TRIANGLE_FAN:
            return "a triangle fan";
        default:
            return "in an unknown mode";
    }
}

// The elements of one accessor, checked to lie inside their buffer.
struct AccessorData {
    // Points into the model's own buffer, so a view is valid only while the model lives and its
    // buffers stay unchanged.
    const unsigned char* data = nullptr;
    size_t stride = 0;  // bytes from one element to the next
    size_t count = 0;
    int componentType = 0;
    int componentSize = 0;  // bytes
    int components = 0;     // per element
    bool normalized = false;

    // Component c of element i, as a number (normalized integers scaled to 0..1 or -1..1).
    double Get(size_t i, int c) const {
        const unsigned char* p =
            data + i * stride + static_cast<size_t>(c) * static_cast<size_t>(componentSize);
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied rather than cast, because nothing here guarantees that p is aligned for
                // the type.
                std::memcpy(&f, p, sizeof f);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // A normalized 51 gives 51 / 255 = 0.2; without the flag it stays 51.
                return normalized ? *p / 255.0 : *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, sizeof v);
                return normalized ? v / 65535.0 : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t v;
                std::memcpy(&v, p, sizeof v);
                return v;
            }
            // The callers let through only the component types handled above, so a new caller must
            // check the type as well.
            default:
                return 0;
        }
    }
};

// Holds references to both the model and the mesh, so they must outlive it. It only appends: each
// primitive's vertices and indices follow those of the primitive before.
class Builder {
public:
    Builder(const tinygltf::Model& model, Mesh& out) : model_(model), out_(out) {}

    void Run() {
        if (!model_.scenes.empty()) {
            // A missing or out-of-range default scene falls back to scene 0, which exists because
            // the list is not empty.
            const int scene = model_.defaultScene >= 0 && static_cast<size_t>(model_.defaultScene) <
                                                              model_.scenes.size()
                                  ? model_.defaultScene
                                  : 0;
            // One flag per node, shared by the whole walk and set only for the nodes between the
            // root and the current one.
            std::vector<bool> onPath(model_.nodes.size(), false);
            for (int node : model_.scenes[static_cast<size_t>(scene)].nodes)
                AddNode(node, glm::dmat4(1.0), onPath, "scene " + N(static_cast<size_t>(scene)));
        } else {
            // With no scenes there are no nodes to place the meshes, so each is added once,
            // untransformed.
            for (size_t m = 0; m < model_.meshes.size(); ++m) AddMesh(m, glm::dmat4(1.0));
        }
        // Checked after the whole walk, so a scene may contain nodes without meshes as long as
        // something yields a triangle.
        if (out_.indices.empty()) Refuse("holds no triangles to draw");
    }

private:
    void AddNode(int index, const glm::dmat4& parent, std::vector<bool>& onPath,
                 const std::string& from) {
        if (index < 0 || static_cast<size_t>(index) >= model_.nodes.size())
            Refuse(from + ": node " + std::to_string(index) + " does not exist");
        const size_t i = static_cast<size_t>(index);
        const std::string place = "node " + N(i);
        // Without this check a cycle in the file would recurse without end.
        if (onPath[i]) Refuse(place + ": is its own ancestor");
        const tinygltf::Node& node = model_.nodes[i];
        // The parent stands on the left, so a vertex goes through this node's transform first and
        // its ancestors' afterwards.
        const glm::dmat4 world = parent * LocalMatrix(node, place);
        if (node.mesh >= 0) {
            if (static_cast<size_t>(node.mesh) >= model_.meshes.size())
                Refuse(place + ": mesh " + std::to_string(node.mesh) + " does not exist");
            AddMesh(static_cast<size_t>(node.mesh), world);
        }
        onPath[i] = true;
        for (int child : node.children) AddNode(child, world, onPath, place);
        // Cleared on the way out, so only ancestors count as a cycle. A node listed under two
        // parents is legal here and its mesh is added twice, once per world matrix.
        onPath[i] = false;
    }

    static glm::dmat4 LocalMatrix(const tinygltf::Node& node, const std::string& place) {
        // A matrix takes precedence: translation, rotation and scale are not looked at when one is
        // given.
        if (!node.matrix.empty()) {
            if (node.matrix.size() != 16) Refuse(place + ": a matrix has 16 numbers");
            return glm::make_mat4(node.matrix.data());  // both column-major
        }
        // Each step multiplies on the right, giving T * R * S: a vertex is scaled, then rotated,
        // then moved. With scale 2 and translation (5, 0, 0), the point (1, 0, 0) lands on (7, 0,
        // 0).
        glm::dmat4 m(1.0);
        if (!node.translation.empty()) {
            if (node.translation.size() != 3) Refuse(place + ": a translation has 3 numbers");
            m = glm::translate(
                m, glm::dvec3(node.translation[0], node.translation[1], node.translation[2]));
        }
        if (!node.rotation.empty()) {
            if (node.rotation.size() != 4) Refuse(place + ": a rotation has 4 numbers");
            const auto& r = node.rotation;  // x, y, z, w
            // The dquat constructor takes w first, while the file stores it last. Normalizing
            // keeps a rotation that is slightly off unit length from scaling the mesh as well.
            m = m * glm::mat4_cast(glm::normalize(glm::dquat(r[3], r[0], r[1], r[2])));
        }
        if (!node.scale.empty()) {
            if (node.scale.size() != 3) Refuse(place + ": a scale has 3 numbers");
            m = glm::scale(m, glm::dvec3(node.scale[0], node.scale[1], node.scale[2]));
        }
        return m;
    }

    void AddMesh(size_t index, const glm::dmat4& world) {
        const tinygltf::Mesh& mesh = model_.meshes[index];
        for (size_t p = 0; p < mesh.primitives.size(); ++p)
            AddPrimitive(mesh.primitives[p], world, "mesh " + N(index) + " primitive " + N(p));
    }

    // Follows accessor to buffer view to buffer, checking each index before it is used, and
    // returns a view whose `count` elements all lie inside the buffer view. AccessorData::Get
    // checks nothing itself and relies on this.
    AccessorData Open(int index, const std::string& place) const {
        if (index < 0 || static_cast<size_t>(index) >= model_.accessors.size())
            Refuse(place + ": accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = model_.accessors[static_cast<size_t>(index)];
        const std::string where = place + " (accessor " + std::to_string(index) + ")";
        if (a.sparse.isSparse) Refuse(where + ": sparse accessors are not supported");
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model_.bufferViews.size())
            Refuse(where + ": has no buffer view");
        const tinygltf::BufferView& view = model_.bufferViews[static_cast<size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model_.buffers.size())
            Refuse(where + ": buffer view " + std::to_string(a.bufferView) + " has no buffer");
        const std::vector<unsigned char>& buffer =
            model_.buffers[static_cast<size_t>(view.buffer)].data;
        // The offset is compared first so that the subtraction cannot wrap; adding offset and
        // length instead could overflow and pass.
        if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
            Refuse(where + ": buffer view " + std::to_string(a.bufferView) +
                   " reaches past the end of buffer " + std::to_string(view.buffer) + " (" +
                   N(buffer.size()) + " bytes)");
        AccessorData d;
        d.componentType = a.componentType;
        d.componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        d.components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if (d.componentSize <= 0 || d.components <= 0)
            Refuse(where + ": unknown component or element type");
        const size_t element = static_cast<size_t>(d.componentSize * d.components);
        // A stride of 0 means tightly packed. After the next check the stride is at least one
        // element, so the division below never divides by zero.
        d.stride = view.byteStride ? view.byteStride : element;
        if (d.stride < element) Refuse(where + ": elements overlap (stride below element size)");
        const size_t room = view.byteLength;
        // Asks whether the last element ends inside the view, again without sums that could
        // overflow. With room 100, offset 4, element 12 and stride 16, (100 - 4 - 12) / 16 = 5, so
        // up to 6 elements fit: the sixth covers bytes 84 to 96.
        const bool fits =
            a.byteOffset <= room && element <= room - a.byteOffset &&
            (a.count == 0 || (a.count - 1) <= (room - a.byteOffset - element) / d.stride);
        if (!fits)
            Refuse(where + ": " + N(a.count) + " elements reach past the end of buffer view " +
                   std::to_string(a.bufferView));
        d.data = buffer.data() + view.byteOffset + a.byteOffset;
        d.count = a.count;
        d.normalized = a.normalized;
        return d;
    }

    AccessorData OpenFloats(int index, int components, const std::string& place) const {
        AccessorData d = Open(index, place);
        if (d.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || d.components != components)
            Refuse(place + ": expected " + std::to_string(components) + " floats per vertex");
        return d;
    }

    void AddPrimitive(const tinygltf::Primitive& prim, const glm::dmat4& world,
                      const std::string& place) {
        // A mode of -1 is taken as unset and treated as triangles.
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
            Refuse(place + ": draws " + std::string(ModeName(prim.mode)) +
                   "; only triangles are supported");
        const auto attribute = [&](const char* name) {
            const auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        const int positionIndex = attribute("POSITION");
        if (positionIndex < 0) Refuse(place + ": has no POSITION");
        const AccessorData positions = OpenFloats(positionIndex, 3, place + " POSITION");
        const size_t count = positions.count;
        // Both are optional: missing normals are computed from the triangles at the end, and
        // missing texture coordinates become (0, 0).
        std::optional<AccessorData> normals, uvs;
        if (const int n = attribute("NORMAL"); n >= 0) {
            normals = OpenFloats(n, 3, place + " NORMAL");
            // The vertex loop reads all the attributes with one index, so a shorter one would be
            // read past its checked range.
            if (normals->count != count) Refuse(place + ": NORMAL and POSITION differ in count");
        }
        if (const int t = attribute("TEXCOORD_0"); t >= 0) {
            uvs = Open(t, place + " TEXCOORD_0");
            const bool fl = uvs->componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
            const bool unorm =
                uvs->normalized && (uvs->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                    uvs->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
            if (uvs->components != 2 || !(fl || unorm))
                Refuse(place +
                       " TEXCOORD_0: expected 2 floats or normalized unsigned bytes or "
                       "shorts per vertex");
            if (uvs->count != count) Refuse(place + ": TEXCOORD_0 and POSITION differ in count");
        }

        // Vertex numbers local to this primitive, three per triangle. Without an index accessor
        // the vertices are simply taken in file order.
        std::vector<uint32_t> order;
        if (prim.indices >= 0) {
            const AccessorData ix = Open(prim.indices, place + " indices");
            const int t = ix.componentType;
            // Normalized indices are refused because Get would scale them to 0..1 and nearly all
            // would truncate to vertex 0.
            if (ix.components != 1 || ix.normalized ||
                (t != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                 t != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                 t != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
                Refuse(place + " indices: expected unsigned bytes, shorts or ints");
            order.reserve(ix.count);
            for (size_t i = 0; i < ix.count; ++i) {
                // A double holds every 32-bit unsigned integer exactly, so nothing is lost on the
                // way through Get.
                const double v = ix.Get(i, 0);
                if (v >= static_cast<double>(count))
                    Refuse(place + ": index " + N(static_cast<size_t>(v)) + " (at " + N(i) +
                           ") is past the last vertex (" + N(count) + " vertices)");
                order.push_back(static_cast<uint32_t>(v));
            }
        } else {
            for (size_t i = 0; i < count; ++i) order.push_back(static_cast<uint32_t>(i));
        }
        // The triangle loop below reads three entries at a time and depends on this.
        if (order.size() % 3 != 0)
            Refuse(place + ": " + N(order.size()) + " indices make no whole triangles");
        // Indices are 32-bit and count from the start of the merged mesh, so the total over all
        // primitives has to fit, not just this one.
        if (out_.positions.size() + count > std::numeric_limits<uint32_t>::max())
            Refuse(place + ": too many vertices");

        const glm::dmat3 linear(world);
        // The inverse transpose keeps normals at right angles to the surface under uneven scale.
        // Scaling x by 2 takes the edge (1, -1, 0) to (2, -1, 0) and the normal (1, 1, 0) to (0.5,
        // 1, 0); their dot product is still 0.
        const glm::dmat3 normalMatrix = glm::transpose(glm::inverse(linear));
        // A mirroring node turns its triangles inside out; glTF asks us to turn them back.
        const bool mirrored = glm::determinant(linear) < 0;
        // Must be taken before the loop appends anything: it is the merged index of this
        // primitive's vertex 0.
        const uint32_t base = static_cast<uint32_t>(out_.positions.size());
        for (size_t i = 0; i < count; ++i) {
            const glm::dvec4 p = world * glm::dvec4(positions.Get(i, 0), positions.Get(i, 1),
                                                    positions.Get(i, 2), 1.0);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                Refuse(place + " POSITION: vertex " + N(i) + " is not a finite point");
            out_.positions.emplace_back(-p.x, p.y, p.z);  // right-handed to left-handed
            Vec3 n(0, 1, 0);
            if (normals) {
                const glm::dvec3 w =
                    normalMatrix *
                    glm::dvec3(normals->Get(i, 0), normals->Get(i, 1), normals->Get(i, 2));
                const double len = glm::length(w);
                // A node flattened to zero scale has no usable inverse, so the length may come out
                // infinite or not a number; such normals, and zero ones, stay (0, 1, 0). x is
                // negated as for the positions.
                if (len > 1e-12 && std::isfinite(len)) n = Vec3(-w.x / len, w.y / len, w.z / len);
            }
            out_.normals.push_back(n);
            Vec2 uv(0, 0);
            if (uvs) uv = Vec2(uvs->Get(i, 0), 1.0 - uvs->Get(i, 1));  // origin bottom left
            out_.uvs.push_back(uv);
        }
        // Negating x describes the same solid in our axes, so each triangle still looks
        // counter-clockwise from outside; ours look clockwise, so the order turns (unless
        // a mirroring node turned the solid inside out already).
        const size_t firstIndex = out_.indices.size();
        // The material index is copied unchecked here; Load compares it with the material list
        // once that has been read.
        out_.subMeshes.push_back(SubMesh{static_cast<uint32_t>(firstIndex),
                                         static_cast<uint32_t>(order.size()), prim.material});
        for (size_t i = 0; i < order.size(); i += 3) {
            // With base 100, the local triangle 0, 1, 2 becomes 100, 102, 101, or 100, 101, 102
            // under a mirroring node.
            const uint32_t a = base + order[i], b = base + order[i + 1], c = base + order[i + 2];
            if (mirrored) {
                out_.indices.insert(out_.indices.end(), {a, b, c});
            } else {
                out_.indices.insert(out_.indices.end(), {a, c, b});
            }
        }
        // Has to come after the indices are appended, since it reads the final winding to find the
        // outward side. The glTF triangle (0,0,0), (1,0,0), (0,1,0) faces +z; stored as (0,0,0),
        // (0,1,0), (-1,0,0), its cross product is still +z.
        if (!normals) ComputeNormals(base, firstIndex);
    }

    // Area-weighted face normals, summed at each vertex from `base` on.
    void ComputeNormals(uint32_t base, size_t firstIndex) {
        // Reaches to the end of the mesh, which is right only while this primitive is the last one
        // added. Subtracting `base` turns a merged index into a slot here.
        std::vector<Vec3> sum(out_.positions.size() - base, Vec3(0));
        for (size_t i = firstIndex; i + 2 < out_.indices.size(); i += 3) {
            const uint32_t a = out_.indices[i], b = out_.indices[i + 1], c = out_.indices[i + 2];
            // The cross product is left unnormalized: its length is twice the triangle's area,
            // which gives larger faces more say.
            const Vec3 face =
                Cross(out_.positions[b] - out_.positions[a], out_.positions[c] - out_.positions[a]);
            sum[a - base] += face;
            sum[b - base] += face;
            sum[c - base] += face;
        }
        for (size_t i = 0; i < sum.size(); ++i) {
            const float len = Magnitude(sum[i]);
            // Vertices that no triangle uses, or whose faces cancel out, point up rather than
            // being divided by zero.
            out_.normals[base + i] = len > 1e-12f ? sum[i] / len : Vec3(0, 1, 0);
        }
    }

    const tinygltf::Model& model_;
    Mesh& out_;
};

// Buffers may lie anywhere in the data folder when there are resources; otherwise the empty root
// makes Load use the file's own folder.
std::shared_ptr<Asset> LoadMeshAsset(const std::filesystem::path& file, LoadContext& ctx) {
    std::string error;
    auto mesh = MeshFile::Load(file, error,
                               ctx.resources ? ctx.resources->DataDir() : std::filesystem::path());
    if (!mesh) ctx.Error(error);
    return mesh;
}

// Exists for its side effect: the lambda registers the loader while the program's static objects
// are being initialised. The value itself carries nothing.
const bool kMeshLoader = [] {
    Resources::RegisterLoader(std::type_index(typeid(Mesh)),
                              Resources::Loader{{".glb", ".gltf"}, &LoadMeshAsset});
    return true;
}();

}  // namespace

std::shared_ptr<Mesh> MeshFile::Load(const std::filesystem::path& file, std::string& error,
                                     const std::filesystem::path& root) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return nullptr;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // tinygltf takes the length as an unsigned int, so a larger file would be cut short by the
    // cast below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = "is too large for a mesh file";
        return nullptr;
    }
    tinygltf::TinyGLTF reader;
    reader.SetImageLoader(&KeepImageBytes, nullptr);
    std::error_code ec;
    // Made absolute first because a bare file name has an empty parent path. The folder is a local
    // of Load, so its callbacks are still valid while the reader parses.
    GltfBufferFolder folder(root.empty() ? std::filesystem::absolute(file).parent_path() : root);
    reader.SetFsCallbacks(folder.Callbacks());
    tinygltf::Model model;
    std::string err, warn;
    const std::string baseDir = file.parent_path().string();
    const unsigned int size = static_cast<unsigned int>(bytes.size());
    // The content decides, not the extension, so a binary file named .gltf still loads. The size
    // is tested first to keep memcmp inside the data.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    try {
        const bool ok =
            binary ? reader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), size, baseDir)
                   : reader.LoadASCIIFromString(&model, &err, &warn,
                                                reinterpret_cast<const char*>(bytes.data()), size,
                                                baseDir);
        // Tested before tinygltf's own error so that the message names the buffer that was turned
        // away.
        if (!ok && !folder.Refused().empty()) {
            error = "buffer '" + folder.Refused() + "' lies outside the data folder";
            return nullptr;
        }
        if (!ok) {
            error = err.empty() ? "is no glTF file" : OneLine(err);
            return nullptr;
        }
        auto mesh = std::make_shared<Mesh>();
        Builder(model, *mesh).Run();
        if (!ReadGltfMaterials(model, *mesh, error)) return nullptr;
        for (SubMesh& run : mesh->subMeshes) {
            // With 3 materials, index 2 stays and index 3 becomes -1, which means none, so later
            // lookups cannot run past the list.
            if (run.material >= static_cast<int>(mesh->materials.size())) run.material = -1;
        }
        mesh->MarkChanged();
        return mesh;
    } catch (const Refusal& r) {
        error = r.message;
    } catch (const std::exception& e) {
        error = "is no glTF file: " + OneLine(e.what());
    }
    return nullptr;
}

}  // namespace hm
