#pragma once
#include <memory>
#include <vector>

#include "engine/data/FieldCodec.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace hm {

// A sprite (or plain colour when it has none) filling its rectangle.
//   type "simple"  the sprite stretched over the rectangle (preserveAspect fits it inside)
//   type "sliced"  nine-slice: the sprite's border (pixels = canvas units) keeps its size,
//                  the middle stretches
//   type "filled"  a part of the sprite by fillAmount 0..1: fillMethod "horizontal"
//                  (fillOrigin 0 left, 1 right), "vertical" (0 bottom, 1 top) or
//                  "radial360" (0 bottom, 1 right, 2 top, 3 left; fillClockwise)
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    static void Reflect(TypeBuilder<Image>& type);

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1
    bool fillClockwise = true;
    bool fillCenter = true;  // sliced: draw the middle
    bool preserveAspect = false;

    // The geometry in the rectangle's local units (relative to the pivot, y up) with the
    // texture coordinates of each point (0,0 top left of the texture).
    struct Mesh {
        std::vector<Vec2> positions;
        std::vector<Vec2> uvs;
        std::vector<uint32_t> indices;
    };
    void BuildMesh(const hm::Rect& rect, Mesh& mesh) const;

    void Draw(GraphicDrawContext& context) override;
    // How many times the mesh was built: once per change of what it is built from.
    int MeshBuildCount() const { return meshBuilds_; }

private:
    Vec4 SpriteUv() const;  // u0, v0 (top), u1, v1 (bottom)

    // What mesh_ was built from; a change of any of it builds it again.
    struct MeshKey {
        hm::Rect rect;
        const Sprite* sprite = nullptr;
        const Texture* texture = nullptr;
        Vec4 spriteRect{0, 0, 0, 0}, border{0, 0, 0, 0};
        int textureWidth = 0, textureHeight = 0;
        Type type = Type::Simple;
        FillMethod fillMethod = FillMethod::Radial360;
        int fillOrigin = 0;
        float fillAmount = 0;
        bool fillClockwise = false, fillCenter = false, preserveAspect = false;
        bool operator==(const MeshKey&) const = default;
    };
    // What vertices_ was made from, besides the mesh.
    struct VertexKey {
        uint64_t world = 0;
        Color tint{0, 0, 0, 0};
        float screenHeight = 0;
        int meshBuild = 0;
        bool operator==(const VertexKey&) const = default;
    };
    MeshKey MakeMeshKey(const hm::Rect& rect) const;

    Mesh mesh_;
    MeshKey meshKey_;
    bool meshKnown_ = false;
    int meshBuilds_ = 0;
    std::vector<ScreenVertex> vertices_;
    VertexKey vertexKey_;
};

inline constexpr const char* kImageTypeNames[] = {"simple", "sliced", "filled"};
template <>
struct EnumNames<Image::Type> {
    static constexpr const char* const* names = kImageTypeNames;
    static constexpr int count = 3;
};
inline constexpr const char* kImageFillMethodNames[] = {"horizontal", "vertical", "radial360"};
template <>
struct EnumNames<Image::FillMethod> {
    static constexpr const char* const* names = kImageFillMethodNames;
    static constexpr int count = 3;
};

}  // namespace hm
