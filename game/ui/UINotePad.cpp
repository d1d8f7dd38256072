/*
 * Translates the notepad's entries and sizes their strike lines to match. The first OnEnable
 * records each entry's designed text as its language key; from then on UpdateTranslation writes
 * the translations over those texts, working from the recorded keys.
 */
#include "game/ui/UINotePad.h"

#include <algorithm>

#include "game/localization/LocalizationManager.h"

namespace game {
namespace {

// The length of a UTF-8 text in UTF-16 code units: characters beyond the basic plane
// (4-byte sequences) count twice, as the strike line's rule counts them.
size_t Utf16Length(const std::string& s) {
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length of the sequence. A stray continuation byte counts as one,
        // so the loop moves forward even on malformed text.
        const size_t bytes = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 1;
        // "é" takes two bytes but one unit; an emoji of four bytes takes two units, a surrogate
        // pair.
        units += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    return units;
}

}  // namespace

HM_REGISTER_TYPE(UINotePad)

void UINotePad::Reflect(hm::TypeBuilder<UINotePad>& type) {
    type.Describe(
        "The notepad: codes and notes, each with a strike line for when it has been used.");
    type.Field("m_Texts", &UINotePad::m_Texts,
               "The entries; each holds its language key as its text.");
    type.Field("m_StrikeTexts", &UINotePad::m_StrikeTexts,
               "Strike line i belongs to entry i; may be shorter.");
    type.State("IsReady", &UINotePad::IsReady, "The entries' keys have been recorded.");
    type.Operation("UpdateTranslation", &UINotePad::UpdateTranslation,
                   "Translates the entries again.");
}

std::string UINotePad::GetStrikeText(const std::string& s) {
    // A text of 4 units gets 5 signs, and one of 100 is capped at 55 and gets 56.
    return std::string(std::min<size_t>(Utf16Length(s), 55) + 1, '=') + "   V";
}

void UINotePad::OnEnable() {
    // Recorded once only: after the first translation the texts no longer hold keys, and a second
    // pass would store translations as keys.
    if (!IsReady) {
        for (const auto& ref : m_Texts) {
            if (const hm::Text* t = ref.Get()) textsDictionary[t] = t->text;
        }
        IsReady = true;
    }
    UpdateTranslation();
}

void UINotePad::UpdateTranslation() {
    if (textsDictionary.empty()) return;
    auto* lm = LocalizationManager::Instance.Get();
    for (size_t i = 0; i < m_Texts.size(); ++i) {
        hm::Text* t = m_Texts[i].Get();
        if (!t) continue;
        auto it = textsDictionary.find(t);
        // An entry added to m_Texts after the recording has no key and is left untouched.
        if (it == textsDictionary.end()) continue;
        t->text = lm ? lm->GetLocalizedValue(it->second) : it->second;
        if (i < m_StrikeTexts.size()) {
            // Measured on the translated text, so the line's length follows the language.
            if (hm::Text* strike = m_StrikeTexts[i].Get()) strike->text = GetStrikeText(t->text);
        }
    }
}

}  // namespace game
