#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/TypeBuilder.h"

namespace game {

// The player's settings, held process-wide by GameManager::GameSettings and stored as one
// JSON object under the preference key "GameSettings". Members keep this order in the
// stored text; defaults live here.
struct SGameSettings {
    std::string lang = "en";
    float music = -16.5f;  // mixer "VolumeMusic", passed unchanged
    float effects = 0;     // mixer "VolumeEffects", passed unchanged
    float mouse = 1.1f;    // look sensitivity
    int quality = 5;
    int difficulty = 0;
    int joytype = 0;  // gamepad look layout, 0 to 2
    bool invertmousey = false;
    bool smoothing = true;
    bool vsync = true;
    bool postprocess = true;
    bool antialiasing = true;
    bool noise = true;
    bool fog = true;
    bool bloom = true;
    bool lockfps = false;  // 30 frames per second when set
    float gamma = 0;
    // Comfort. Added after the first stored records: older texts lack them and read as
    // these defaults.
    float fov = 65;           // the player camera's vertical field of view, degrees
    bool headbob = true;      // the head dips at each step and follows the vertical speed
    bool camerashake = true;  // shakes and jolts of the head (scares, hits)
    bool runtoggle = false;   // a press of run starts running, the next press stops it
    float subtitlesize = 1;   // scale of the dialog line and the captions
    bool captions = false;    // short texts for the sounds that matter

    // Ranges of the comfort values; a stored value outside is used clamped.
    static constexpr float kMinFov = 60, kMaxFov = 110;
    static constexpr float kMinSubtitleSize = 0.75f, kMaxSubtitleSize = 1.5f;
    // A value inside the range; not a number gives the default.
    static float ClampFov(float degrees);
    static float ClampSubtitleSize(float scale);

    // Compact JSON, members in declaration order, numbers in their shortest exact form.
    std::string ToJsonText() const;

    enum class ReadResult {
        Ok,          // every member present was of the right type
        BadMembers,  // some members had the wrong type and kept their defaults
        Unreadable,  // not a JSON object at all: the whole record holds the defaults
    };
    // Reads a stored text. Missing members and unknown ones are not faults: missing ones
    // keep their defaults, unknown ones are ignored. `problem` says what was wrong.
    static ReadResult FromJsonText(std::string_view text, SGameSettings& out, std::string& problem);

    static void Reflect(hm::TypeBuilder<SGameSettings>& type);
};

}  // namespace game
