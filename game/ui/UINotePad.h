#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace game {

// The notepad: collected codes and notes, each with a strike line the scene may show once
// the entry is used. Translated again from the recorded keys each time it is shown.
class UINotePad : public hm::Component {
public:
    std::vector<hm::Ref<hm::Text>> m_Texts;        // entries holding their language keys
    std::vector<hm::Ref<hm::Text>> m_StrikeTexts;  // strike line i belongs to entry i
    bool IsReady = false;

    void OnEnable() override;
    void UpdateTranslation();
    // "=" repeated (the smaller of the text's length and 55) + 1 times, then "   V".
    static std::string GetStrikeText(const std::string& s);

    static void Reflect(hm::TypeBuilder<UINotePad>& type);

private:
    std::unordered_map<const hm::Text*, std::string> textsDictionary;
};

}  // namespace game
