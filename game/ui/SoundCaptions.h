#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/data/Asset.h"

namespace game {

// Which sounds carry a caption: data/audio/captions.json, one entry per clip, named like the
// clip's file without folder and extension:
//   {"creature_knock": {"caption": "caption_knock"}, "door_open": {"caption": ..., "seconds": 2}}
// "caption" is a declared language key; "seconds" (optional) how long the caption stays up.
class SoundCaptions : public hm::Asset {
public:
    static constexpr float kDefaultSeconds = 3;
    static constexpr float kMinSeconds = 0.5f, kMaxSeconds = 10;

    struct Entry {
        std::string key;
        float seconds = kDefaultSeconds;
    };

    // The entry of a clip, null when it has no caption.
    const Entry* Find(std::string_view clipName) const;
    size_t Size() const { return entries_.size(); }

    // Reads the table. An entry that cannot be used is left out, and named with the reason
    // in `problems`; a "seconds" outside 0.5 to 10 is used clamped.
    void Read(const hm::Json& table, std::vector<std::string>& problems);

private:
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace game
