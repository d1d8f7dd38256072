/*
 * Loads one language's texts into a map and answers lookups from it. Awake claims the shared
 * Instance, Start makes the first load, and SetLanguage makes later ones. Lookups before that
 * first load, or for unknown keys, get the missing-text prefix followed by the key, so callers
 * always receive a string.
 */
#include "game/localization/LocalizationManager.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "game/localization/LocalizationData.h"

namespace game {
namespace {

constexpr std::string_view kFolder = "Localization/";
// Line breaks are written as the two characters backslash and n in the tables.
constexpr std::string_view kBreakMark = "\\n";
constexpr char kLineBreak = '\n';

std::string WithLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // At the end of the text the compared piece is shortened, so a lone final backslash
        // doesn't match and is copied as it stands.
        if (text.compare(i, kBreakMark.size(), kBreakMark) == 0) {
            out += kLineBreak;
            // The mark is two characters long: this skips the n, the loop's own step the
            // backslash.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

hm::Ref<LocalizationManager> LocalizationManager::Instance;

HM_REGISTER_TYPE(LocalizationManager)

void LocalizationManager::Reflect(hm::TypeBuilder<LocalizationManager>& type) {
    type.Describe("The language table of the scene; answers texts by key.");
    type.State("isReady", &LocalizationManager::isReady, "A load has been attempted");
    type.State("language", &LocalizationManager::language, "The current language code");
    type.Property(
        "entries",
        [](const LocalizationManager& m) { return static_cast<int>(m.localizedText.size()); },
        "Keys in the loaded table");
    type.Operation("LoadLanguageData", &LocalizationManager::LoadLanguageData);
    type.Operation("SetLanguage", &LocalizationManager::SetLanguage, "Language code, e.g. fr");
}

void LocalizationManager::Awake() {
    if (Instance && Instance.Get() != this) {
        // A second manager removes its whole object, not just this component, and returns before
        // it could replace Instance.
        GetWorld().Destroy(&Owner());
        return;
    }
    Instance = this;
}

void LocalizationManager::Start() {
    LoadLanguageData();
}

void LocalizationManager::LoadLanguageData() {
    const std::string path = std::string(kFolder) + language;
    hm::Resources& resources = GetWorld().Service<hm::Resources>();
    hm::Status error;
    auto data = resources.Load<LocalizationData>(path, &error);
    if (data) {
        // Cleared only once the new table is in hand, so a failed load leaves the old texts in
        // use.
        localizedText.clear();
        const auto& keys = LocalizationData::Keys();
        for (size_t i = 0; i < keys.size(); ++i) {
            // Texts are matched to keys by position. A key the file lacks goes in with an empty
            // text, so its lookup answers "" and not the missing text.
            localizedText.emplace(std::string(keys[i]), data->texts[i]);
        }
        hm::Log::Info("Data loaded, file: Resources/" + path + ", dictionary contains: " +
                      std::to_string(localizedText.size()) + " entries");
    } else {
        // A table that is there but broken says why; a missing one needs no more words.
        if (resources.Locate(path, {".json"})) hm::Log::Error(error.Text());
        hm::Log::Error("Cannot load file! Resources/" + path);
    }
    // Set after a failure too; from here on, unknown keys are logged.
    isReady = true;
}

void LocalizationManager::SetLanguage(const std::string& lang) {
    // Asking for the current code does nothing; to read the same table again, call
    // LoadLanguageData.
    if (lang == language) return;
    language = lang;
    LoadLanguageData();
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) {
    const std::string missing = std::string(missingTextString) + key;
    if (!isReady) return missing;
    if (const auto it = localizedText.find(key); it != localizedText.end()) {
        return WithLineBreaks(it->second);
    }
    hm::Log::Info("Localized text not found for key: " + key);
    return missing;
}

}  // namespace game
