/*
 * Each frame, works out what the badge should read from the game mode, the device in play and the
 * input bindings. Glyph returns an empty string when there is nothing to name, and Update takes
 * that as the signal to hide. Start has to run first, because it finds the label and saves its
 * original text before Update can overwrite it.
 */
#include "game/player/UIKeyHint.h"

#include <algorithm>
#include <cctype>

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"

namespace game {

HM_REGISTER_TYPE(UIKeyHint)

void UIKeyHint::Reflect(hm::TypeBuilder<UIKeyHint>& type) {
    type.Describe(
        "A key badge: shown only in keyboard mode, naming the bound key, or the bound pad "
        "button while a gamepad plays.");
    type.Field("m_KeyName", &UIKeyHint::m_KeyName,
               "Input button whose key or pad button the label names; \"\" keeps the text");
    type.Field("m_Label", &UIKeyHint::m_Label, "The text; unset: the first one on or below");
}

std::string UIKeyHint::KeyGlyph(const std::string& key) {
    // "e" -> "E", "left shift" -> "Left Shift".
    std::string out = key;
    bool start = true;
    for (char& c : out) {
        // The cast to unsigned char matters: toupper is undefined for negative values other than
        // EOF, which a plain char can hold.
        if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return out;
}

std::string UIKeyHint::PadGlyph(const std::string& button) {
    // SDL's standard names go by position (a is the bottom face button on every pad);
    // the badges use the letters and short names printed on the common pads.
    struct Entry {
        const char* name;
        const char* glyph;
    };
    static constexpr Entry kGlyphs[] = {
        {"a", "A"},
        {"b", "B"},
        {"x", "X"},
        {"y", "Y"},
        {"leftshoulder", "LB"},
        {"rightshoulder", "RB"},
        {"leftstick", "LS"},
        {"rightstick", "RS"},
        {"start", "Start"},
        {"back", "Back"},
        {"guide", "Home"},
        {"dpup", "Up"},
        {"dpdown", "Down"},
        {"dpleft", "Left"},
        {"dpright", "Right"},
    };
    for (const Entry& e : kGlyphs) {
        if (button == e.name) return e.glyph;
    }
    // A name outside the table is only capitalised, so "paddle" would read "Paddle".
    return KeyGlyph(button);
}

void UIKeyHint::Start() {
    if (!m_Label) m_Label = Owner().GetComponentInChildren<hm::Text>(true);
    if (const hm::Text* label = m_Label.Get()) keyboardText_ = label->text;
    // shown_ starts true, so this call passes the early return in Show and hides the badge until
    // Update decides.
    Show(false);
}

std::string UIKeyHint::Glyph(bool pad) const {
    const auto* input = GetWorld().TryService<hm::Input>();
    const hm::Input::Button* button =
        m_KeyName.empty() || !input ? nullptr : input->FindButton(m_KeyName);
    if (pad) {
        // An empty m_KeyName keeps the original text on the pad too, while a named button without
        // a pad binding gives an empty string.
        if (!button || button->pad.empty()) return m_KeyName.empty() ? keyboardText_ : "";
        // Only the first of several bindings is named; the check above ensures there is one.
        return PadGlyph(button->pad.front());
    }
    if (!button || button->keys.empty()) return keyboardText_;
    return KeyGlyph(button->keys.front());
}

void UIKeyHint::Update() {
    const GameManager* gm = GameManager::Instance.Get();
    const bool keyboard = gm && gm->KeyboardControl();
    std::string glyph = keyboard ? Glyph(PlayerController::IsConnectedJoystic()) : "";
    // The new text must be set before FitBadge measures it. An empty glyph leaves the old text
    // alone, since the badge is hidden anyway.
    if (hm::Text* label = m_Label.Get(); label && !glyph.empty() && label->text != glyph) {
        label->text = glyph;
        FitBadge(*label);
    }
    Show(keyboard && !glyph.empty());
}

void UIKeyHint::FitBadge(const hm::Text& label) {
    // Pad names ("Back", "Start") are longer than a key letter: the badge grows sideways to
    // hold its label on one line, never below the size it was laid out with.
    auto* rect = GetComponent<hm::RectTransform>();
    if (!rect || rect->AnchorMin() != rect->AnchorMax()) return;
    // Read once, before the first resize, so that the badge can shrink back. Laid out at 40, it
    // grows to 68 for a label 50 wide (50 + 2 * 9) and returns to 40 for one 10 wide.
    if (designedWidth_ < 0) designedWidth_ = rect->SizeDelta().x;
    const float needed = label.PreferredSize().x + 2 * kBadgePadding;
    rect->SetSizeDelta({std::max(designedWidth_, needed), rect->SizeDelta().y});
}

void UIKeyHint::Show(bool shown) {
    // Update calls this every frame, but the graphics are touched only on a change.
    if (shown == shown_) return;
    shown_ = shown;
    for (hm::Graphic* graphic : Owner().GetComponentsInChildren<hm::Graphic>(true)) {
        graphic->SetEnabled(shown);
    }
}

}  // namespace game
