#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

// The scene's language table: loads the table of the current language from
// Resources/Localization/<code> and answers texts by key.
class LocalizationManager : public hm::Component {
public:
    // Its table loads before anything starts that shows a text or sets the language (the
    // game manager), wherever the scene file lists it.
    static constexpr int kExecutionOrder = -200;

    // The first live instance; a destroyed one of an earlier scene reads as none.
    static hm::Ref<LocalizationManager> Instance;

    // Prefix of the answer for a key without text; the key follows it.
    static constexpr std::string_view missingTextString = "Localized text not found: ";

    // A load has been attempted; until then lookups answer the missing text quietly.
    bool isReady = false;
    // The current language code. Setting it loads nothing.
    std::string language = "en";
    // Key -> text of the loaded table.
    std::unordered_map<std::string, std::string> localizedText;

    void Awake() override;
    void Start() override;

    // Loads the table of `language`; a missing table keeps the previous one.
    void LoadLanguageData();
    // Switches and loads when `lang` differs from `language` (ordinal comparison).
    void SetLanguage(const std::string& lang);
    // The text of `key` with each backslash-n turned into a line break, or the missing text.
    std::string GetLocalizedValue(const std::string& key);

    static void Reflect(hm::TypeBuilder<LocalizationManager>& type);
};

}  // namespace game
