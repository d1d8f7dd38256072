#include "engine/physics/MeshSource.h"

#include <array>

namespace hm {
namespace {
constexpr std::array<const char*, 6> kNames = {"cube",   "plane",    "quad",
                                               "sphere", "cylinder", "capsule"};
}

const char* MeshSource::Name(MeshPrimitive p) {
    return kNames[static_cast<size_t>(p)];
}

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
    if (v.is_object() && v.contains("asset")) {
        ctx.Error(
            "mesh assets are not supported by colliders yet; use a primitive name "
            "(cube, plane, quad, sphere, cylinder, capsule)");
        return false;
    }
    if (!v.is_string()) {
        ctx.Error("expected a primitive mesh name, found " + JsonKindName(v));
        return false;
    }
    MeshPrimitive p{};
    if (!MeshSource::FromName(v.get<std::string>(), p)) {
        ctx.Error("'" + v.get<std::string>() +
                  "' is no primitive mesh (cube, plane, quad, sphere, cylinder, capsule)");
        return false;
    }
    out.primitive = p;
    return true;
}

}  // namespace hm
