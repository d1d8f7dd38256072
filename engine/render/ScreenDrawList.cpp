/*
 * Collects triangles into shared vertex and index arrays, plus commands that each cover a run of
 * indices with one texture and one clip. Quads and lines go through AddTriangles, which asks
 * CommandFor whether the last command can be extended. Only the last one is considered, since
 * merging into an earlier one would change the draw order. The clip on top of the stack applies to
 * geometry added while it is there.
 */
#include "engine/render/ScreenDrawList.h"

#include <algorithm>
#include <cmath>

namespace hm {
namespace {

bool SameClip(const Vec4& a, const Vec4& b) {
    const bool noneA = a.z < 0 || a.w < 0;
    const bool noneB = b.z < 0 || b.w < 0;
    // Any negative size means no clipping, so two such clips are equal whatever their other
    // numbers.
    if (noneA || noneB) return noneA == noneB;
    return a == b;
}

Vec4 Intersect(const Vec4& a, const Vec4& b) {
    if (a.z < 0 || a.w < 0) return b;
    if (b.z < 0 || b.w < 0) return a;
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z);
    const float y1 = std::min(a.y + a.w, b.y + b.w);
    // Rectangles that do not overlap must give size 0, since a negative size would turn clipping
    // off: (0, 0, 10, 10) with (20, 0, 5, 5) gives (20, 0, 0, 5).
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void ScreenDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clips_.clear();
}

ScreenDrawCommand& ScreenDrawList::CommandFor(const Texture* texture) {
    const Vec4 clip = clips_.empty() ? Vec4(0, 0, -1, -1) : clips_.back();
    if (!commands_.empty()) {
        ScreenDrawCommand& last = commands_.back();
        if (last.texture == texture && SameClip(last.clip, clip)) return last;
    }
    ScreenDrawCommand c;
    c.texture = texture;
    c.clip = clip;
    c.firstIndex = static_cast<uint32_t>(indices_.size());
    commands_.push_back(c);
    return commands_.back();
}

void ScreenDrawList::AddQuad(Vec2 topLeft, Vec2 bottomRight, Color color, const Texture* texture,
                             Vec2 uvMin, Vec2 uvMax) {
    const ScreenVertex v[4] = {
        {topLeft, uvMin, color},
        {{bottomRight.x, topLeft.y}, {uvMax.x, uvMin.y}, color},
        {bottomRight, uvMax, color},
        {{topLeft.x, bottomRight.y}, {uvMin.x, uvMax.y}, color},
    };
    static const uint32_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(v, 4, kIndices, 6, texture);
}

void ScreenDrawList::AddTriangles(const ScreenVertex* vertices, uint32_t vertexCount,
                                  const uint32_t* indices, uint32_t indexCount,
                                  const Texture* texture) {
    // Also keeps vertexCount - 1 below from wrapping around at zero.
    if (vertexCount == 0 || indexCount == 0) return;
    // Must come before the indices are appended, because a new command takes the current index
    // count as its firstIndex. The reference stays valid as commands_ does not grow again here.
    ScreenDrawCommand& c = CommandFor(texture);
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (uint32_t i = 0; i < indexCount; ++i) {
        // An index past the given vertices would read another element's geometry.
        indices_.push_back(base + std::min(indices[i], vertexCount - 1));
    }
    c.indexCount += indexCount;
}

void ScreenDrawList::AddLine(Vec2 from, Vec2 to, Color color, float width) {
    const Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A line without length has no direction, and the division below would be by zero.
    if (length <= 0) return;
    // Half the width, at right angles to the line: from (0, 0) to (10, 0) with width 2, n is (0,
    // 1), so the quad spans y -1 to 1.
    const Vec2 n = Vec2(-d.y, d.x) * (0.5f * width / length);
    const ScreenVertex v[4] = {
        {from + n, {0, 0}, color},
        {to + n, {1, 0}, color},
        {to - n, {1, 1}, color},
        {from - n, {0, 1}, color},
    };
    static const uint32_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(v, 4, kIndices, 6, nullptr);
}

void ScreenDrawList::PushClip(Vec4 rect) {
    const Vec4 current = clips_.empty() ? Vec4(0, 0, -1, -1) : clips_.back();
    // Each entry is already cut by those beneath it, so popping one restores the outer clip. An
    // unclipped rect still pushes an entry, which keeps pushes and pops paired.
    clips_.push_back(Intersect(current, rect));
}

void ScreenDrawList::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

}  // namespace hm
