#pragma once
#include <cstdint>
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Developer keys: Z pauses and resumes the game (the time scale), Return captures the
// screen into the player's folder.
class Screenshot : public hm::Component {
public:
    // Number of the last capture; the first one is numbered 2.
    int32_t counter = 1;
    // The pause key's own state (not the game menu's).
    bool paused = false;

    // "Screen<counter>_<width>x<height>_<seconds>.jpg", numbers without leading zeros.
    static std::string FileName(int counter, int width, int height, int seconds);

    void Update() override;

    static void Reflect(hm::TypeBuilder<Screenshot>& type);
};

}  // namespace game
