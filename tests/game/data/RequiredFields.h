#pragma once
// The required-field check of the data checks: every field registered Required() that a
// loaded world leaves unset, named as "where: Object/Path: Component.field".
#include <string>
#include <vector>

#include "engine/data/TypeInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace game::test {

inline std::vector<std::string> UnsetRequiredFields(hm::World& world, const std::string& where) {
    std::vector<std::string> unset;
    world.ForEachObject([&](hm::SceneObject& object) {
        for (const auto& component : object.Components()) {
            const hm::TypeInfo* type = hm::TypeRegistry::Get().TypeOf(*component);
            if (!type || !type->cast) continue;
            const void* self = type->cast(component.get());
            for (const hm::FieldInfo& f : type->fields) {
                if (f.required && f.write(self).is_null())
                    unset.push_back(where + ": " + object.Path() + ": " + type->name + "." +
                                    f.name);
            }
        }
    });
    return unset;
}

}  // namespace game::test
