#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Shows "Version: " and the build's version in the text on its object.
class UIVersion : public hm::Component {
public:
    void OnEnable() override;
    static void Reflect(hm::TypeBuilder<UIVersion>& type);
};

}  // namespace game
