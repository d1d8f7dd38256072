#pragma once
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// A HUD label that shows the text of a language key, and follows language changes.
class UILocalizedText : public hm::Component {
public:
    std::string m_Key;

    void OnEnable() override;
    void Update() override;

    static void Reflect(hm::TypeBuilder<UILocalizedText>& type);

private:
    void Refresh();
    std::string shownLanguage_;  // empty until a loaded table was used
};

}  // namespace game
