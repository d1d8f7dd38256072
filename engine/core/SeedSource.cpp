/*
 * Hands out 32-bit seeds from one mutex-guarded state shared by the whole process. While a fixed
 * seed is set, each draw advances a SplitMix64 stream; otherwise the bytes come from getrandom,
 * then from /dev/urandom, and last from the clock. Setting a fixed seed restarts the stream, so
 * the same seed and the same order of draws give the same values.
 */
#include "engine/core/SeedSource.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "engine/core/Log.h"

namespace hm {

namespace {

struct State {
    std::mutex mutex;
    std::optional<uint64_t> fixedSeed;
    uint64_t stream = 0;  // splitmix64 state of the reproducible stream
    bool reportedFailure = false;
};

// Generators may be built while a scene loads in the background, so the state is guarded.
State& Shared() {
    static State state;
    return state;
}

// The state is a plain counter that wraps modulo 2^64; the mixing works on a copy, so the output
// never feeds back into it.
uint64_t SplitMix64(uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool FromGetrandom(unsigned char (&bytes)[4]) {
    size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may be interrupted by a signal or return fewer bytes than asked, so the loop
        // carries on from got until all four are filled.
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

bool FromUrandom(unsigned char (&bytes)[4]) {
    std::FILE* file = std::fopen("/dev/urandom", "rb");
    if (file == nullptr) return false;
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    return got == sizeof bytes;
}

}  // namespace

int32_t SeedSource::Crypto() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    // The cast keeps the low 32 bits of the 64-bit draw.
    if (state.fixedSeed) return static_cast<int32_t>(SplitMix64(state.stream));

    unsigned char bytes[4] = {};
    if (!FromGetrandom(bytes) && !FromUrandom(bytes)) {
        // No system source at all: a seed from the clock still gives every generator its own
        // sequence, which is all the game asks of it.
        if (!state.reportedFailure) {
            Log::Error(
                "SeedSource: neither getrandom nor /dev/urandom gave random bytes; "
                "seeding from the clock");
            state.reportedFailure = true;
        }
        uint64_t clock = static_cast<uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        return static_cast<int32_t>(SplitMix64(clock));
    }
    // The first byte is the lowest: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
    const uint32_t value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                           uint32_t{bytes[3]} << 24;
    return static_cast<int32_t>(value);
}

void SeedSource::Reproducible(uint64_t seed) {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    // Setting the same seed again rewinds the stream to its first value.
    state.fixedSeed = seed;
    state.stream = seed;
}

void SeedSource::Cryptographic() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    state.fixedSeed.reset();
}

std::optional<uint64_t> SeedSource::FixedSeed() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    return state.fixedSeed;
}

}  // namespace hm
