#pragma once

namespace game {

// Seeds for the generators. Crypto is the one the game uses; it follows --seed, so a seeded
// run repeats exactly. Time and Guid differ from call to call and no caller relies on their
// values.
class RandomSeed {
public:
    // Four bytes of the cryptographic source as a little-endian signed integer.
    static int Crypto();
    // A hash of the current UTC date and time.
    static int Time();
    // The millisecond tick count, exclusive-or a hash of a fresh random GUID.
    static int Guid();
};

}  // namespace game
