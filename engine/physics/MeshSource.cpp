/*
 * Converts a mesh source to and from JSON, where a string names a primitive and an object names an
 * asset. Both directions share one name table.
 */
#include "engine/physics/MeshSource.h"

#include <array>

#include "engine/mesh/Mesh.h"

namespace hm {
namespace {
// Indexed by MeshPrimitive's value, so the order must match the enum: entry 3 is "sphere" because
// Sphere is 3.
constexpr std::array<const char*, 6> kNames = {"cube",   "plane",    "quad",
                                               "sphere", "cylinder", "capsule"};
}

const char* MeshSource::Name(MeshPrimitive p) {
    return kNames[static_cast<size_t>(p)];
}

// The match is exact and case-sensitive; out is left alone when nothing matches.
bool MeshSource::FromName(const std::string& name, MeshPrimitive& out) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) {
            out = static_cast<MeshPrimitive>(i);
            return true;
        }
    }
    return false;
}

bool FieldCodec<MeshSource>::Read(const Json& v, MeshSource& out, LoadContext& ctx) {
    if (v.is_object()) {
        // Read into a local first, so a failed read leaves out as it was.
        std::shared_ptr<Mesh> asset;
        if (!FieldCodec<std::shared_ptr<Mesh>>::Read(v, asset, ctx)) return false;
        out.asset = std::move(asset);
        return true;
    }
    if (!v.is_string()) {
        ctx.Error("expected a primitive mesh name or {\"asset\": \"path\"}, found " +
                  JsonKindName(v));
        return false;
    }
    MeshPrimitive p{};
    if (!MeshSource::FromName(v.get<std::string>(), p)) {
        ctx.Error("'" + v.get<std::string>() +
                  "' is no primitive mesh (cube, plane, quad, sphere, cylinder, capsule)");
        return false;
    }
    out.primitive = p;
    // An asset wins over the primitive, so one left from before would hide the name just read.
    out.asset = nullptr;
    return true;
}

Json FieldCodec<MeshSource>::Write(const MeshSource& m) {
    if (m.asset) return FieldCodec<std::shared_ptr<Mesh>>::Write(m.asset);
    return MeshSource::Name(m.primitive);
}

}  // namespace hm
