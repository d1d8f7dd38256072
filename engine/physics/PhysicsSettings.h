#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Status.h"

namespace hm {

class ProjectSettings;

// The "physics" section of data/project.json:
//   "physics": { "gravity": [0, -9.81, 0], "fixedTimestep": 0.02, "queriesHitTriggers": false,
//                "layerCollisionMatrix": { "Player Wall": ["Player"] } }
// A row of the matrix lists every layer that its layer collides with; layers without a
// row collide with everything. Two layers collide when neither row excludes the other.
struct PhysicsSettings {
    static constexpr int kLayerCount = 32;

    Vec3 gravity{0, -9.81f, 0};  // m/s²
    // Whether ray casts, sweeps and overlap queries report trigger volumes by default.
    bool queriesHitTriggers = false;
    // Bit j of row i: layers i and j collide. Kept symmetric.
    std::array<uint32_t, kLayerCount> collisionMasks;

    PhysicsSettings() { collisionMasks.fill(~0u); }

    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);

    // Reads the project's section. Each mistake adds one error naming the place and leaves
    // that setting at its default, so the value is usable either way.
    static Result<PhysicsSettings> FromProject(const ProjectSettings& project);
};

}  // namespace hm
