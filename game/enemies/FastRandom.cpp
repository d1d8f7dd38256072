/*
 * Seeds the generator and builds its wider draws, integers, vectors and quaternions, from
 * InternalSample, which advances the shared state once per call.
 */
#include "game/enemies/FastRandom.h"

#include "game/enemies/RandomSeed.h"

namespace game {

FastRandom::FastRandom() {
    NewSeed();
}

FastRandom::FastRandom(int value) {
    NewSeed(value);
}

void FastRandom::NewSeed() {
    NewSeed(RandomSeed::Crypto());
}

void FastRandom::NewSeed(int value) {
    // A state of 0 would stay 0 under multiplication and yield nothing but zeros.
    if (value == 0) value = 1;
    seed = value;
    // Sign-extended and read as unsigned: -1 becomes 2^64 - 1, whose residue is 3.
    next = static_cast<uint64_t>(static_cast<int64_t>(value)) % Modulus;
}

int FastRandom::GetInt() {
    // 2^32 - 1 as a double: the whole int range without a 32-bit overflow.
    return TruncateToInt(InternalSample() * 4294967295.0 - 2147483648.0);
}

hm::Vec2 FastRandom::GetInsideCircle(float radius) {
    // With radius 2, a sample of 0.25 gives -1. The coordinates use successive draws, so their
    // order is part of the sequence a seed produces.
    const float x = radius * static_cast<float>(2.0 * InternalSample() - 1.0);
    const float y = radius * static_cast<float>(2.0 * InternalSample() - 1.0);
    return {x, y};
}

hm::Vec3 FastRandom::GetInsideSphere(float radius) {
    const float x = radius * static_cast<float>(2.0 * InternalSample() - 1.0);
    const float y = radius * static_cast<float>(2.0 * InternalSample() - 1.0);
    const float z = radius * static_cast<float>(2.0 * InternalSample() - 1.0);
    return {x, y, z};
}

hm::Quat FastRandom::GetRotation() {
    // Takes four draws: x, y and z first, then w.
    return GetRotationOnSurface(GetInsideSphere(1.0f));
}

hm::Quat FastRandom::GetRotationOnSurface(hm::Vec3 surface) {
    const auto w = static_cast<float>(InternalSample());
    return {w, surface.x, surface.y, surface.z};
}

}  // namespace game
