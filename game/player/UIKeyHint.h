#pragma once
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace hm {
class Text;
}

namespace game {

// A key badge on an on-screen button ("E" on the use button), drawn only in keyboard mode
// so that a player on a keyboard or gamepad sees what does what the button does. Its label
// names the bound key while playing with keyboard and mouse, and the bound pad button
// ("X") while playing with a gamepad; without such a binding it keeps the label's own
// text on the keyboard and hides on the pad. It shows or hides the images and texts on
// its object and below it.
class UIKeyHint : public hm::Component {
public:
    std::string m_KeyName;      // the input button whose binding the badge names; "" keeps the text
    hm::Ref<hm::Text> m_Label;  // unset: the first text on this object or below

    void Start() override;
    void Update() override;

    // The badge for a key or pad button name as the input knows them ("left shift", "x").
    static std::string KeyGlyph(const std::string& key);
    static std::string PadGlyph(const std::string& button);

    static void Reflect(hm::TypeBuilder<UIKeyHint>& type);

private:
    void Show(bool shown);
    // Widens the badge (its own rectangle) to the label's one-line width.
    void FitBadge(const hm::Text& label);
    static constexpr float kBadgePadding = 9;  // canvas units each side of the label
    float designedWidth_ = -1;                 // the badge's width as laid out; -1 unread
    // What the label should read now; empty when the device in use has no binding.
    std::string Glyph(bool pad) const;
    bool shown_ = true;
    std::string keyboardText_;  // the label's own text, for keys without a binding
};

}  // namespace game
