/*
 * Turns a sprite or plain colour into triangles for the overlay, as a whole, a nine-part or a
 * partly filled rectangle. Draw works in two cached stages: BuildMesh makes positions and UVs in
 * local space, and the vertices then add the world transform, the tint and the flip to overlay
 * pixels. Each stage has a key of its inputs and is redone when that key changes, so a colour fade
 * or a movement reuses the mesh. Any new input to either stage must join its key, or the image
 * goes stale.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeBuilder.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/ui/RectTransform.h"

namespace hm {

HM_REGISTER_TYPE(Image)

void Image::Reflect(TypeBuilder<Image>& type) {
    type.Describe("A sprite or a plain colour filling its rectangle.");
    type.Base<Graphic>();
    type.Field("sprite", &Image::sprite, "The sprite; none draws plain colour");
    // Not "type": in a scene entry that key names the component.
    type.Field("imageType", &Image::type, "\"simple\", \"sliced\" or \"filled\"");
    type.Field("fillMethod", &Image::fillMethod, "\"horizontal\", \"vertical\" or \"radial360\"");
    type.Field("fillOrigin", &Image::fillOrigin,
               "Where the fill starts: 0 left/bottom, 1 right/top; radial 0 bottom, 1 right, 2 "
               "top, 3 left");
    type.Field("fillAmount", &Image::fillAmount, "Part shown by a filled image, 0..1");
    type.Field("fillClockwise", &Image::fillClockwise, "Direction of a radial fill");
    type.Field("fillCenter", &Image::fillCenter, "A sliced image draws its middle");
    type.Field("preserveAspect", &Image::preserveAspect,
               "Fits the sprite inside the rectangle unstretched");
}

namespace {

// Appends points and triangles to the mesh while mapping local positions to the sprite's UVs. It
// refers to the caller's rectangle and mesh, so it must not outlive them.
struct Builder {
    const Rect& rect;
    Vec4 uv;  // u0, v0 (top), u1, v1 (bottom)
    Image::Mesh& mesh;

    // Local y goes up while v goes down, so the bottom edge maps to uv.w: a quarter of the way up
    // a full texture, v is 0.75. A rectangle without width or height maps to its left or bottom
    // edge instead of dividing by zero.
    Vec2 UvAt(Vec2 p) const {
        const float fx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
        const float fy = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
        return {uv.x + (uv.z - uv.x) * fx, uv.w + (uv.y - uv.w) * fy};
    }
    uint32_t Point(Vec2 p, Vec2 texture) {
        mesh.positions.push_back(p);
        mesh.uvs.push_back(texture);
        return static_cast<uint32_t>(mesh.positions.size() - 1);
    }
    // A quad from lo to hi (local) with its own texture corners (v of the bottom edge first).
    void Quad(Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi) {
        // Drops empty cells, such as the side of a sliced image whose border is 0.
        if (hi.x <= lo.x || hi.y <= lo.y) return;
        const uint32_t a = Point(lo, uvLo);
        const uint32_t b = Point({lo.x, hi.y}, {uvLo.x, uvHi.y});
        const uint32_t c = Point(hi, uvHi);
        const uint32_t d = Point({hi.x, lo.y}, {uvHi.x, uvLo.y});
        // Two triangles sharing the diagonal from lower left to upper right.
        mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
    }
    void Quad(Vec2 lo, Vec2 hi) { Quad(lo, hi, UvAt(lo), UvAt(hi)); }
};

// The point where a ray from the centre at `degrees` leaves the rectangle.
Vec2 RimPoint(const Rect& r, float degrees) {
    // The nearer of the vertical and horizontal edges along the ray wins. At 45 degrees in a
    // 200x100 rectangle they are about 141 and 71 away, so the point lies (50, 50) from the
    // centre. An axis the ray barely moves along is skipped, which avoids a division by almost
    // zero.
    const Vec2 c = r.Center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    const float dx = std::cos(degrees * kDeg2Rad), dy = std::sin(degrees * kDeg2Rad);
    float t = 1e30f;
    if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
    return c + Vec2(dx, dy) * t;
}

}  // namespace

// The sprite's rectangle is x, y, width and height in texture pixels: {64, 32, 64, 32} in a
// 256x128 texture gives {0.25, 0.25, 0.5, 0.5}. An empty one means the whole texture.
Vec4 Image::SpriteUv() const {
    if (!sprite || !sprite->texture) return {0, 0, 1, 1};
    const float w = static_cast<float>(sprite->texture->Width());
    const float h = static_cast<float>(sprite->texture->Height());
    if (w <= 0 || h <= 0) return {0, 0, 1, 1};
    Vec4 r = sprite->rect;
    if (r.z <= 0 || r.w <= 0) r = {0, 0, w, h};
    return {r.x / w, r.y / h, (r.x + r.z) / w, (r.y + r.w) / h};
}

void Image::BuildMesh(const Rect& full, Mesh& mesh) const {
    // Cleared, not replaced: the storage serves the next build.
    mesh.positions.clear();
    mesh.uvs.clear();
    mesh.indices.clear();
    Rect rect = full;
    const bool hasSprite = sprite && sprite->texture;
    // Sliced images are left out, as they are meant to stretch; the size checks guard the
    // divisions below.
    if (preserveAspect && hasSprite && type != Type::Sliced && rect.width > 0 && rect.height > 0) {
        const Vec4 sr = sprite->rect.z > 0 && sprite->rect.w > 0
                            ? sprite->rect
                            : Vec4(0, 0, sprite->texture->Width(), sprite->texture->Height());
        if (sr.z > 0 && sr.w > 0) {
            const float aspect = sr.z / sr.w;
            // The unused space is shared as the pivot shares the rectangle.
            const Vec2 pivot{-full.x / full.width, -full.y / full.height};
            // A square sprite in a 200x100 rectangle with a centred pivot becomes 100 wide and
            // moves from x -100 to -50.
            if (rect.width / rect.height > aspect) {
                const float w = rect.height * aspect;
                rect.x += (rect.width - w) * pivot.x;
                rect.width = w;
            } else {
                const float h = rect.width / aspect;
                rect.y += (rect.height - h) * pivot.y;
                rect.height = h;
            }
        }
    }
    Builder b{rect, SpriteUv(), mesh};
    const Vec2 lo = rect.Min(), hi = rect.Max();

    if (type == Type::Sliced && hasSprite && sprite->border != Vec4(0, 0, 0, 0)) {
        const float tw = static_cast<float>(std::max(1, sprite->texture->Width()));
        const float th = static_cast<float>(std::max(1, sprite->texture->Height()));
        float l = sprite->border.x, bo = sprite->border.y, r = sprite->border.z,
              t = sprite->border.w;
        // Taken before the borders shrink, so a squeezed border still shows its whole part of the
        // texture.
        const float ul = l / tw, ur = r / tw, vb = bo / th, vt = t / th;
        // Borders wider than the rectangle shrink together.
        if (l + r > rect.width && l + r > 0) {
            // Borders of 30 and 10 in a width of 20 are halved to 15 and 5, which keeps the inner
            // lines from crossing.
            const float k = rect.width / (l + r);
            l *= k;
            r *= k;
        }
        if (bo + t > rect.height && bo + t > 0) {
            const float k = rect.height / (bo + t);
            bo *= k;
            t *= k;
        }
        const float xs[4] = {lo.x, lo.x + l, hi.x - r, hi.x};
        const float ys[4] = {lo.y, lo.y + bo, hi.y - t, hi.y};
        const Vec4 uv = b.uv;
        const float us[4] = {uv.x, uv.x + ul, uv.z - ur, uv.z};
        // Runs from the bottom row up, so v falls from uv.w to uv.y as ys rises.
        const float vs[4] = {uv.w, uv.w - vb, uv.y + vt, uv.y};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                b.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                       {us[i + 1], vs[j + 1]});
            }
        }
        return;
    }

    // Also takes sliced images that have no sprite or no border.
    if (type != Type::Filled) {
        b.Quad(lo, hi);
        return;
    }

    const float amount = Clamp01(fillAmount);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
        // The UVs still come from the whole rectangle, so a partial fill uncovers the sprite
        // rather than squashing it.
        const float w = rect.width * amount;
        if (fillOrigin == 1) {
            b.Quad({hi.x - w, lo.y}, hi);
        } else {
            b.Quad(lo, {lo.x + w, hi.y});
        }
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        const float h = rect.height * amount;
        if (fillOrigin == 1) {
            b.Quad({lo.x, hi.y - h}, hi);
        } else {
            b.Quad(lo, {hi.x, lo.y + h});
        }
        return;
    }

    // Radial: a fan from the centre; between consecutive angles the rim is one straight
    // edge, so the corners inside the sweep are the only extra points needed.
    static const float kStart[4] = {-90, 0, 90, 180};
    // Degrees counted anticlockwise from the right; an origin outside 0 to 3 takes the nearest
    // valid one.
    const float start = kStart[std::clamp(fillOrigin, 0, 3)];
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = 360.0f * amount;
    // Angle from the centre to the upper right corner, 45 for a square; the other three follow by
    // symmetry.
    const float corner = std::atan2(rect.height, rect.width) * kRad2Deg;
    // Room for the start, up to four corners and the end, as sweep distances from the start in
    // rising order.
    float offsets[6] = {0.0f};
    size_t count = 1;
    for (float c : {corner, 180 - corner, 180 + corner, 360 - corner}) {
        // How far the sweep travels to reach the corner. A square filled clockwise from the top to
        // one half sweeps 180: the corners at 45 and 315 lie at 45 and 135 and are kept, while 135
        // and 225 lie at 315 and 225 and are dropped.
        const float d = Repeat((c - start) * dir, 360.0f);
        if (d <= 0 || d >= sweep) continue;
        size_t k = count++;  // kept in order as they come
        // Insertion sort: larger offsets move up one place. Out of order, the fan's triangles
        // would overlap.
        for (; k > 0 && offsets[k - 1] > d; --k) offsets[k] = offsets[k - 1];
        offsets[k] = d;
    }
    offsets[count++] = sweep;
    const Vec2 centre = rect.Center();
    const uint32_t c = b.Point(centre, b.UvAt(centre));
    uint32_t prev = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vec2 p = RimPoint(rect, start + dir * offsets[i]);
        const uint32_t k = b.Point(p, b.UvAt(p));
        // The first rim point has no predecessor; each later one closes a triangle with the
        // centre, so offsets 0, 45, 135 and 180 give three.
        if (i > 0) mesh.indices.insert(mesh.indices.end(), {c, prev, k});
        prev = k;
    }
}

// Collects what BuildMesh reads. The sprite and texture pointers serve for comparison, and the
// sizes catch a texture that changes its dimensions behind the same pointer. Colour is absent
// because it affects the vertices alone.
Image::MeshKey Image::MakeMeshKey(const Rect& rect) const {
    MeshKey k;
    k.rect = rect;
    k.sprite = sprite.get();
    if (sprite) {
        k.texture = sprite->texture.get();
        k.spriteRect = sprite->rect;
        k.border = sprite->border;
        if (k.texture) {
            k.textureWidth = k.texture->Width();
            k.textureHeight = k.texture->Height();
        }
    }
    k.type = type;
    k.fillMethod = fillMethod;
    k.fillOrigin = fillOrigin;
    k.fillAmount = fillAmount;
    k.fillClockwise = fillClockwise;
    k.fillCenter = fillCenter;
    k.preserveAspect = preserveAspect;
    return k;
}

void Image::Draw(GraphicDrawContext& context) {
    const RectTransform* rect = GetRectTransform();
    if (!rect) return;
    const Color tint = FinalColor(context.groupAlpha);
    // An invisible image returns before any building, and its caches wait until it shows again.
    if (tint.a <= 0) return;
    // The mesh and its screen vertices are kept until what they are made of changes.
    const MeshKey meshKey = MakeMeshKey(rect->Rect());
    if (!meshKnown_ || !(meshKey == meshKey_)) {
        BuildMesh(meshKey.rect, mesh_);
        meshKey_ = meshKey;
        meshKnown_ = true;
        ++meshBuilds_;
    }
    // A filled image at amount 0 ends here, with its empty mesh cached.
    if (mesh_.indices.empty()) return;
    // The build counter ties the vertices to one mesh, so a rebuilt mesh refreshes them even when
    // transform, tint and screen height are the same.
    const VertexKey vertexKey{GetTransform().WorldVersion(), tint, context.screenHeight,
                              meshBuilds_};
    if (!(vertexKey == vertexKey_) || vertices_.size() != mesh_.positions.size()) {
        const Mat4& toWorld = GetTransform().LocalToWorld();
        vertices_.resize(mesh_.positions.size());
        for (size_t i = 0; i < vertices_.size(); ++i) {
            const Vec3 world =
                TransformPoint(toWorld, {mesh_.positions[i].x, mesh_.positions[i].y, 0});
            vertices_[i] = {context.ToOverlay(world), mesh_.uvs[i], tint};
        }
        vertexKey_ = vertexKey;
    }
    // Without a texture the quads are drawn in plain tint.
    const Texture* texture = sprite ? sprite->texture.get() : nullptr;
    context.list.AddTriangles(vertices_.data(), static_cast<uint32_t>(vertices_.size()),
                              mesh_.indices.data(), static_cast<uint32_t>(mesh_.indices.size()),
                              texture);
}

}  // namespace hm
