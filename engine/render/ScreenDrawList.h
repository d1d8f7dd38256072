#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace hm {

class Texture;

// Screen-space geometry drawn over the 3D view in the order it was added: UI images and
// text, immediate-mode labels, debug lines. Positions are pixels from the top left of the
// screen; a null texture means plain colour.
struct ScreenVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

struct ScreenDrawCommand {
    const Texture* texture = nullptr;
    Vec4 clip{0, 0, -1, -1};  // x, y, width, height in pixels; negative size: no clipping
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class ScreenDrawList {
public:
    void Clear();

    // Two triangles; uvMin/uvMax map to the top-left and bottom-right corners.
    void AddQuad(Vec2 topLeft, Vec2 bottomRight, Color color, const Texture* texture = nullptr,
                 Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
    // Any triangles: `indices` count into `vertices`.
    void AddTriangles(const ScreenVertex* vertices, uint32_t vertexCount, const uint32_t* indices,
                      uint32_t indexCount, const Texture* texture = nullptr);
    void AddLine(Vec2 from, Vec2 to, Color color, float width = 1);

    void PushClip(Vec4 rect);
    void PopClip();

    const std::vector<ScreenVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<ScreenDrawCommand>& Commands() const { return commands_; }

private:
    ScreenDrawCommand& CommandFor(const Texture* texture);

    std::vector<ScreenVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<ScreenDrawCommand> commands_;
    std::vector<Vec4> clips_;
};

}  // namespace hm
