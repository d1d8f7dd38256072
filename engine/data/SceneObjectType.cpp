// The scene object's own operations, for event lists: {"object": "Door", "call": "SetActive",
// "arg": false}.
#include "engine/data/TypeBuilder.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

void ReflectSceneObject(TypeBuilder<SceneObject>& type) {
    type.Describe("A scene object; event lists may switch it on and off or destroy it.");
    type.Operation("SetActive", &SceneObject::SetActive, "Switches the object on or off.");
    type.OperationFn(
        "Destroy", [](SceneObject& o) { o.GetWorld().Destroy(&o); },
        "Removes the object at the end of the frame.");
}

[[maybe_unused]] const bool kRegistered =
    RegisterType<SceneObject>("SceneObject", &ReflectSceneObject);

}  // namespace
}  // namespace hm
