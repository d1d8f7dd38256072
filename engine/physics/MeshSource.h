#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/data/FieldCodec.h"

namespace hm {

class Mesh;

// The built-in meshes, with the sizes a designer expects: cube 1 m, sphere 0.5 m radius,
// capsule and cylinder 0.5 m radius and 2 m tall along y, plane 10 x 10 m in x-z facing
// up, quad 1 x 1 m in x-y facing -z.
enum class MeshPrimitive : uint8_t { Cube, Plane, Quad, Sphere, Cylinder, Capsule };

// Where a MeshCollider takes its shape from. In data: a primitive name, "cube", or a mesh
// asset, {"asset": "models/crate"}. An asset, when set, wins over the primitive.
struct MeshSource {
    MeshPrimitive primitive = MeshPrimitive::Cube;
    std::shared_ptr<Mesh> asset;
    bool operator==(const MeshSource&) const = default;

    static const char* Name(MeshPrimitive p);
    // False for a name that is no primitive.
    static bool FromName(const std::string& name, MeshPrimitive& out);
};

template <>
struct FieldCodec<MeshSource> {
    static std::string TypeName() { return "mesh"; }
    static bool Read(const Json& v, MeshSource& out, LoadContext& ctx);
    static Json Write(const MeshSource& m);
};

}  // namespace hm
