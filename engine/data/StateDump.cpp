/*
 * Renders a world as JSON: clock values, scene path, objects and prefs. DumpState builds the tree
 * and WriteStateDump lays it out as text and writes it. Field values come from the same type
 * tables that scene loading uses.
 */
#include "engine/data/StateDump.h"

#include "engine/data/FieldCodec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Prefs.h"
#include "engine/data/TypeInfo.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

Json Vec(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

// Appends the object and then its descendants, parents first, to one flat list. The hierarchy
// survives only in each "path".
void DumpObject(const SceneObject& o, Json& out) {
    const Transform& t = o.GetTransform();
    Json j{{"path", o.Path()},
           {"active", o.ActiveSelf()},
           {"activeInHierarchy", o.ActiveInHierarchy()},
           {"layer", o.Layer()},
           {"tag", o.Tag()},
           {"position", Vec(t.LocalPosition())},
           {"rotation", Vec(t.LocalEulerAngles())},
           {"worldPosition", Vec(t.Position())}};
    Json components = Json::array();
    for (const auto& c : o.Components()) {
        const TypeInfo* type = TypeRegistry::Get().TypeOf(*c);
        // A component whose type is not registered has no field table to read and is left out.
        if (!type) continue;
        Json fields = Json::object();
        const void* self = type->cast(c.get());
        // Takes all listed fields, including the non-designer ones that scene data may not set.
        for (const FieldInfo& f : type->fields) fields[f.name] = f.write(self);
        components.push_back(
            {{"type", type->name}, {"enabled", c->Enabled()}, {"fields", std::move(fields)}});
    }
    j["components"] = std::move(components);
    out.push_back(std::move(j));
    for (const Transform* child : t.Children()) DumpObject(child->Object(), out);
}

}  // namespace

Json DumpState(const World& world, const Prefs* prefs) {
    Json objects = Json::array();
    for (const SceneObject* root : world.Roots()) DumpObject(*root, objects);
    Json j{{"time", world.GetTime().TimeSinceStart()},
           {"unscaledTime", world.GetTime().UnscaledTime()},
           {"timeScale", world.GetTime().TimeScale()},
           {"frameCount", world.GetTime().FrameCount()},
           {"scene", world.ScenePath()},
           {"objects", std::move(objects)}};
    // Without prefs the same three empty groups are written, so readers find one shape either way.
    j["prefs"] = prefs ? prefs->ToJson()
                       : Json{{"ints", Json::object()},
                              {"floats", Json::object()},
                              {"strings", Json::object()}};
    return j;
}

Status WriteStateDump(const World& world, const Prefs* prefs, const std::filesystem::path& file) {
    // One object per line: readable, and a diff shows which object changed.
    const Json state = DumpState(world, prefs);
    std::string text = "{\n";
    bool first = true;
    for (const auto& [key, value] : state.items()) {
        text += first ? "" : ",\n";
        first = false;
        // Dumping the key as a JSON value adds the quotes and any escapes.
        text += "  " + Json(key).dump() + ": ";
        if (key == "objects") {
            text += "[\n";
            for (size_t i = 0; i < value.size(); ++i) {
                // JSON allows no trailing comma: with two objects, i = 0 gives 1 < 2 and a comma,
                // i = 1 gives 2 < 2 and none.
                text += "    " + value[i].dump() + (i + 1 < value.size() ? ",\n" : "\n");
            }
            text += "  ]";
        } else {
            text += value.dump();
        }
    }
    text += "\n}\n";
    return WriteFileAtomically(file, text);
}

}  // namespace hm
