/*
 * Turns sorted keys into a value at a given time and mixes two such values for a cross-fade.
 * Evaluate clamps outside the keys, finds the surrounding pair and interpolates by the track's
 * flags. Blend uses a normalised lerp for orientations where Evaluate uses slerp.
 */
#include "engine/anim/AnimationTrack.h"

#include <algorithm>

namespace hm {
namespace {

// Normalised linear blend of two quaternions, the shorter way round.
Vec4 Nlerp(Vec4 a, Vec4 b, float t) {
    // q and -q are the same rotation; a negative dot product means the long way round.
    if (glm::dot(a, b) < 0) b = -b;
    const Vec4 q = a + (b - a) * t;
    const float len = glm::length(q);
    return len > 1e-12f ? q / len : Vec4(0, 0, 0, 1);
}

Vec4 SlerpXyzw(Vec4 a, Vec4 b, float t) {
    // The quaternion constructor takes w first, the keys store it last.
    const Quat q = glm::slerp(Quat(a.w, a.x, a.y, a.z), Quat(b.w, b.x, b.y, b.z), t);
    return Vec4(q.x, q.y, q.z, q.w);
}

}  // namespace

Vec4 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return Vec4(0);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key later than time; of keys sharing a time, the last becomes a. Values 10 at 1 s
    // and 20 at 3 s give t = 0.25 and 12.5 at 1.5 s.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    if (step || b.time <= a.time) return a.value;
    const float span = b.time - a.time;
    const float t = (time - a.time) / span;
    if (cubic) {
        const float t2 = t * t, t3 = t2 * t;
        // Tangents are per second, so span scales them to the unit interval.
        const Vec4 v = (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * span * a.outTangent +
                       (-2 * t3 + 3 * t2) * b.value + (t3 - t2) * span * b.inTangent;
        if (property != TrackProperty::Orientation) return v;
        const float len = glm::length(v);
        return len > 1e-12f ? v / len : a.value;
    }
    if (property == TrackProperty::Orientation) return SlerpXyzw(a.value, b.value, t);
    return a.value + (b.value - a.value) * t;
}

Vec4 AnimationTrack::Blend(Vec4 a, Vec4 b, float weight) const {
    if (step) return weight < 0.5f ? a : b;
    if (property == TrackProperty::Orientation) return Nlerp(a, b, weight);
    return a + (b - a) * weight;
}

}  // namespace hm
