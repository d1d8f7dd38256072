#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace hm {

class Mesh;

// Per-vertex tangent frames for normal maps and for texture coordinates measured in metres.
// xyz: the object-space direction in which u grows, at right angles to the normal, with
// the length of one whole u (metres of surface per texture repeat); w: the length of one
// whole v, negative where v runs along -cross(normal, tangent) (a mirrored mapping). A
// shader rebuilds v's direction as cross(normal, normalize(xyz)) * sign(w).
// Vertices no triangle gives a usable u direction get any direction at right angles to
// the normal, with lengths 1.
std::vector<Vec4> ComputeTangents(const Mesh& mesh);

}  // namespace hm
