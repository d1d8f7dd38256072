#pragma once
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// A task: the language key of its description and, optionally, its marker in the world.
// When its object becomes active the task is announced (after the scene's first half second).
class TaskPointer : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_Target;  // the marker; may be none
    std::string TaskDescription;        // language key; empty for a pointer without text

    void OnEnable() override;
    // Shows or hides the marker.
    void SetVisible(bool b);

    static void Reflect(hm::TypeBuilder<TaskPointer>& type);
};

}  // namespace game
