#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Acts the moment its object is switched on: switches two objects, plays every listed
// animation in order and shows a hint. With m_OnDisableEnable, switching it off undoes the
// switching and stops the animations. Quiet during the first half second of a scene unless
// m_StartEnable.
class AnimationOnEnable : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    std::vector<hm::Ref<hm::Animation>> m_Animation;  // each plays its default clip
    std::string m_DialogText;                         // language key of a hint; empty for none
    bool m_StartEnable = false;
    bool m_OnDisableEnable = false;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(hm::TypeBuilder<AnimationOnEnable>& type);
};

}  // namespace game
