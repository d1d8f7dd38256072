#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/SDoor.h"
#include "game/save/SMob.h"
#include "game/save/SRoot.h"
#include "game/save/SSignal.h"
#include "game/save/STransform.h"
#include "game/save/STrap.h"

namespace game {

// The saved game, kept as JSON text in the preference store under "Game_Data_0". The
// arrays pair by index with the save manager's lists (docs/game/save.md); a field that
// holds none (std::nullopt) is not written.
struct SGameData {
    float _health = 100;
    float _look_y = 0;
    int32_t _score = 0;
    std::optional<std::string> _music = "Ambience15";  // carried along, never applied
    std::optional<std::string> _inventory = "";
    int32_t _fuot = 1;
    int32_t _clr = 0;
    std::optional<STransform> _player;  // present in a complete save only
    std::optional<std::vector<SRoot>> _actives;
    std::optional<std::vector<SRoot>> _enables;
    std::optional<std::vector<SRoot>> _items;
    std::optional<std::vector<SRoot>> _ptrans;
    std::optional<std::vector<SRoot>> _fakits;
    std::optional<std::vector<SRoot>> _powders;
    std::optional<std::vector<SRoot>> _triggers;
    std::optional<std::vector<SRoot>> _notes;
    std::optional<std::vector<STransform>> _objects;
    std::optional<std::vector<SDoor>> _doors;
    std::optional<std::vector<STrap>> _traps;
    std::optional<std::vector<SMob>> _mobs;
    std::optional<std::vector<SSignal>> _sig;
    std::optional<std::vector<SRoot>> _anim;
    std::optional<std::vector<SRoot>> _au;
    // The fingerprint of the lists that wrote the arrays (SaveListsFingerprint), so a save
    // from another layout of the level is recognised instead of applied misaligned.
    std::optional<std::string> _lists;

    // The text: no whitespace, fields in declaration order, absent fields left out.
    std::string ToJsonText() const;
    void AppendJsonText(std::string& out) const;

    // Reads `text` into `out` without running the record defaults: a field whose key is
    // absent reads as 0 or none. Unknown keys are skipped. On failure `out` is untouched
    // and `error` says what is wrong and where ("at 17: expected ':'").
    static bool FromJsonText(std::string_view text, SGameData& out, std::string& error);
};

}  // namespace game
