/*
 * Reads the physics section of project.json into settings and answers which layers collide.
 * FromProject takes each entry separately: a faulty one adds an error and keeps its default while
 * the others are still read. The layer matrix goes through ReadMatrix, which switches pairs off by
 * SetCollides. The same reading runs as a section check, so mistakes surface when the project
 * loads.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>

#include "engine/data/ProjectSettings.h"

namespace hm {
namespace {

// Ends in a dot so that a key can be appended directly.
const char* const kPlace = "project.json: physics.";

bool ValidLayer(int layer) {
    return layer >= 0 && layer < PhysicsSettings::kLayerCount;
}

// A layer by name or number; -1 when it is neither.
int ReadLayer(const Json& v, const ProjectSettings& project) {
    if (v.is_number_integer()) {
        // As 64 bits: 4294967296 must not wrap to layer 0.
        const int64_t n = v.get<int64_t>();
        return n >= 0 && n < PhysicsSettings::kLayerCount ? static_cast<int>(n) : -1;
    }
    if (v.is_string()) return project.LayerNumber(v.get<std::string>());
    return -1;
}

// Rows only ever switch pairs off. If layer 3 lists just layer 0, it stops colliding with every
// other layer, itself included. A pair therefore needs the consent of both rows where both are
// given, and the order of the rows does not matter.
void ReadMatrix(const Json& matrix, const ProjectSettings& project, PhysicsSettings& out,
                Status& errors) {
    const std::string place = std::string(kPlace) + "layerCollisionMatrix";
    if (!matrix.is_object()) {
        errors.Add(place + ": expected an object of layer name -> layers it collides with");
        return;
    }
    for (const auto& [key, row] : matrix.items()) {
        // The key goes in as a string, so it is looked up as a name even when it looks like a
        // number. Items inside a row may be names or integers.
        const int layer = ReadLayer(Json(key), project);
        if (layer < 0) {
            errors.Add(place + "." + key + ": no layer of that name");
            continue;
        }
        if (!row.is_array()) {
            errors.Add(place + "." + key + ": expected an array of layer names");
            continue;
        }
        uint32_t mask = 0;
        bool ok = true;
        for (const Json& item : row) {
            const int other = ReadLayer(item, project);
            if (other < 0) {
                errors.Add(place + "." + key + ": " + item.dump() + " is no layer");
                // The loop goes on after a bad item, so that each one in the row is reported.
                ok = false;
                continue;
            }
            mask |= 1u << other;
        }
        // A row with a bad item is dropped whole; applied as it is, it would switch off the very
        // pair that was misspelt.
        if (!ok) continue;
        for (int other = 0; other < PhysicsSettings::kLayerCount; ++other) {
            if (!(mask & (1u << other))) out.SetCollides(layer, other, false);
        }
    }
}

// The section's mistakes are errors of loading project.json.
[[maybe_unused]] const bool kChecked =
    ProjectSettings::RegisterSectionCheck([](const ProjectSettings& project, Status& status) {
        // Only the status is wanted here; the settings read along the way are thrown away.
        status.Add(PhysicsSettings::FromProject(project).status);
    });

}  // namespace

bool PhysicsSettings::Collides(int a, int b) const {
    // Checked before use, as a indexes the array and b is a shift count. A layer out of range
    // collides with nothing.
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (collisionMasks[static_cast<size_t>(a)] >> b) & 1u;
}

// Writes both rows so the matrix stays symmetric: for layers 2 and 5 it changes bit 5 of row 2 and
// bit 2 of row 5. With a equal to b the same bit is simply written twice.
void PhysicsSettings::SetCollides(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    auto set = [collide](uint32_t& row, int bit) {
        row = collide ? row | (1u << bit) : row & ~(1u << bit);
    };
    set(collisionMasks[static_cast<size_t>(a)], b);
    set(collisionMasks[static_cast<size_t>(b)], a);
}

Result<PhysicsSettings> PhysicsSettings::FromProject(const ProjectSettings& project) {
    Result<PhysicsSettings> result;
    PhysicsSettings& s = result.value;
    Status& errors = result.status;
    const Json& section = project.Section("physics");
    // A null section is no mistake: the defaults are returned without an error.
    if (section.is_null()) return result;
    if (!section.is_object()) {
        errors.Add("project.json: physics: expected an object");
        return result;
    }
    if (auto it = section.find("gravity"); it != section.end()) {
        const Json& g = *it;
        // Tested after the conversion to float, so 1e39, finite as a double but too large for a
        // float, is refused.
        const auto finite = [](const Json& n) {
            return n.is_number() && std::isfinite(n.get<float>());
        };
        // Gravity is taken whole or not at all; one bad component leaves all three at their
        // defaults.
        if (g.is_array() && g.size() == 3 && finite(g[0]) && finite(g[1]) && finite(g[2])) {
            s.gravity = Vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>());
        } else {
            errors.Add(std::string(kPlace) + "gravity: expected [x, y, z] in m/s²");
        }
    }
    if (auto it = section.find("queriesHitTriggers"); it != section.end()) {
        if (it->is_boolean()) {
            s.queriesHitTriggers = it->get<bool>();
        } else {
            errors.Add(std::string(kPlace) + "queriesHitTriggers: expected true or false");
        }
    }
    if (auto it = section.find("layerCollisionMatrix"); it != section.end()) {
        ReadMatrix(*it, project, s, errors);
    }
    return result;
}

}  // namespace hm
