/*
 * Ties a mesh and a material to a scene object, registers it with the RenderSystem while enabled,
 * and reads and writes the mesh field in its JSON forms. DrawnMesh is the centre: it prefers the
 * asset, otherwise resolves the primitive's name and caches the result, and GetMesh and the bounds
 * methods build on it. The material may be shared with other renderers until GetMaterial replaces
 * it with a private clone.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Resources.h"
#include "engine/data/TypeBuilder.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/MeshMaterials.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace hm {

// "cube" or {"asset": "models/door"}.
template <>
struct FieldCodec<MeshRef> {
    static std::string TypeName() { return "mesh"; }
    static bool Read(const Json& v, MeshRef& out, LoadContext& ctx) {
        if (v.is_null()) {
            // Null clears both the name and the asset, and Write turns such an empty reference
            // back into null.
            out = {};
            return true;
        }
        if (v.is_string()) {
            const std::string name = v.get<std::string>();
            if (!Mesh::IsPrimitive(name)) {
                std::string names;
                for (const auto& n : Mesh::PrimitiveNames())
                    names += (names.empty() ? "" : ", ") + n;
                ctx.Error("no built-in mesh '" + name + "' (there are " + names + ")");
                return false;
            }
            out = MeshRef{name, nullptr};
            return true;
        }
        std::shared_ptr<Mesh> asset;
        // `out` is assigned only after the asset has been read, so a failure leaves the earlier
        // mesh in place.
        if (!FieldCodec<std::shared_ptr<Mesh>>::Read(v, asset, ctx)) return false;
        out = MeshRef{{}, std::move(asset)};
        return true;
    }
    static Json Write(const MeshRef& m) {
        // The asset wins over the name, the same precedence DrawnMesh uses.
        if (m.asset) return FieldCodec<std::shared_ptr<Mesh>>::Write(m.asset);
        if (!m.primitive.empty()) return m.primitive;
        return nullptr;
    }
};

HM_REGISTER_TYPE(MeshRenderer)

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& type) {
    type.Describe("Draws a mesh with a material.");
    type.Field("mesh", &MeshRenderer::mesh,
               "A built-in mesh by name (cube, plane, quad, sphere, cylinder, capsule) or a "
               "mesh asset, {\"asset\": \"models/x\"} (a .glb or .gltf file)");
    type.Field("material", &MeshRenderer::material,
               "The material asset; left out, a mesh asset wears its file's own materials");
    type.Field("castShadows", &MeshRenderer::castShadows,
               "Whether it casts shadows from shadow-casting lights");
}

MeshRenderer::~MeshRenderer() {
    if (system_) system_->Unregister(this);
}

void MeshRenderer::OnEnable() {
    system_ = GetWorld().TryService<RenderSystem>();
    if (system_) system_->Register(this);
    resolved_.reset();  // the renderer's shared primitive from now on
}

void MeshRenderer::OnDisable() {
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

std::shared_ptr<Mesh> MeshRenderer::GetMesh() const {
    if (mesh.asset) return mesh.asset;
    // Called for its side effect of bringing resolved_ up to date; an empty name leaves it null.
    DrawnMesh();
    return resolved_;
}

const Mesh* MeshRenderer::DrawnMesh() const {
    if (mesh.asset) return mesh.asset.get();
    // The name is a public field: a change is seen here, by one short compare.
    if (!resolved_ || resolvedName_ != mesh.primitive) {
        // If the lookup gives null, resolved_ stays null and the next call tries again although
        // the name has not changed.
        resolvedName_ = mesh.primitive;
        if (mesh.primitive.empty())
            resolved_.reset();
        else
            resolved_ =
                system_ ? system_->Primitive(mesh.primitive) : Mesh::MakePrimitive(mesh.primitive);
    }
    return resolved_.get();
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
    // Replaces the whole reference, name included, so passing null leaves no mesh instead of
    // bringing an earlier primitive back.
    mesh = MeshRef{{}, std::move(m)};
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    material = std::move(m);
    // Marks the material as shared again, so the next GetMaterial clones it before handing it out.
    ownsMaterial_ = false;
}

Material* MeshRenderer::GetMaterial() {
    // Only the first call clones; later ones return the same copy, and changes stay with this
    // renderer. The result is null when no material is set, even if the mesh has its own.
    if (!ownsMaterial_ && material) {
        material = material->Clone();
        ownsMaterial_ = true;
    }
    return material.get();
}

const std::vector<std::shared_ptr<Material>>* MeshRenderer::MeshMaterials(const Mesh& drawn) const {
    // An explicit material takes precedence over the mesh's own; null tells the caller there is no
    // list to use.
    if (material || drawn.materials.empty() || drawn.subMeshes.empty() || !system_) return nullptr;
    // This method shares its name with the class, but lookup before `::` ignores functions and so
    // finds the class.
    return &MeshMaterials::Of(drawn, system_->Shaders(), GetWorld().TryService<Resources>());
}

Vec3 MeshRenderer::WorldBoundsCenter() const {
    const Mesh* m = DrawnMesh();
    // Without a mesh the centre is the object's own origin, and WorldBoundsRadius gives 0.
    const Vec3 local = m ? m->BoundsCenter() : Vec3(0, 0, 0);
    return GetTransform().TransformPoint(local);
}

float MeshRenderer::WorldBoundsRadius() const {
    const Mesh* m = DrawnMesh();
    if (!m) return 0;
    const Vec3 s = glm::abs(GetTransform().LossyScale());
    // The length of the scaled extents: (1, 2, 2) gives 3 at scale 1 and 6 at scale 2.
    return Magnitude(m->BoundsExtents() * s);
}

// Gives the same centre and radius as the two methods above for a mesh the caller already has,
// without resolving it again.
void MeshRenderer::WorldBounds(const Mesh& drawn, Vec3& centre, float& radius) const {
    const Transform& t = GetTransform();
    centre = t.TransformPoint(drawn.BoundsCenter());
    radius = Magnitude(drawn.BoundsExtents() * glm::abs(t.LossyScale()));
}

}  // namespace hm
