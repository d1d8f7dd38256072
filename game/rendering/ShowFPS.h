#pragma once
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace game {

// A frame-rate label for developers: every m_RefreshTime seconds of unscaled time it shows
// the rate of the last frame, truncated, as "{0} FPS".
class ShowFPS : public hm::Component {
public:
    hm::Ref<hm::Text> m_Text;
    float m_RefreshTime = 0.5f;
    static constexpr const char* DISPLAY_TEXT = "{0} FPS";
    // Unscaled time at which the next refresh is due.
    float timer = 0;

    // "{0} FPS" with 1 / frameSeconds truncated toward zero in place of {0}.
    static std::string Label(float frameSeconds);

    void Update() override;

    static void Reflect(hm::TypeBuilder<ShowFPS>& type);
};

}  // namespace game
