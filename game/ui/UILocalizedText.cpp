/*
 * OnEnable tries to fill the label at once, and Update tries again while the language shown
 * differs from the manager's. A changed m_Key therefore appears at the next enabling or language
 * switch.
 */
#include "game/ui/UILocalizedText.h"

#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"

namespace game {

HM_REGISTER_TYPE(UILocalizedText)

void UILocalizedText::Reflect(hm::TypeBuilder<UILocalizedText>& type) {
    type.Describe(
        "Shows the text of a language key in the Text on its object, in the current language.");
    type.Field("m_Key", &UILocalizedText::m_Key, "Language key of the label.");
}

void UILocalizedText::OnEnable() {
    Refresh();
}

void UILocalizedText::Update() {
    // The table loads after the labels wake, and the player may switch languages.
    const LocalizationManager* lm = LocalizationManager::Instance.Get();
    if (lm && lm->isReady && lm->language != shownLanguage_) Refresh();
}

void UILocalizedText::Refresh() {
    LocalizationManager* lm = LocalizationManager::Instance.Get();
    hm::Text* text = GetComponent<hm::Text>();
    // Leaving early keeps shownLanguage_ as it was, so Update goes on trying until the table is
    // ready.
    if (!text || !lm || !lm->isReady) return;
    text->text = lm->GetLocalizedValue(m_Key);
    shownLanguage_ = lm->language;
}

}  // namespace game
