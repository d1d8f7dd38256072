#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace hm {

template <class T>
class TypeBuilder;
class Material;
class Mesh;
class RenderSystem;

// The mesh of a renderer in data: a built-in primitive by name ("cube") or a mesh asset.
struct MeshRef {
    std::string primitive;
    std::shared_ptr<Mesh> asset;
};

// Draws a mesh with a material at its object's transform while enabled and active.
class MeshRenderer : public Component {
public:
    static void Reflect(TypeBuilder<MeshRenderer>& type);

    MeshRef mesh;
    std::shared_ptr<Material> material;  // an asset, or the renderer's own copy
    // Whether it darkens what lies behind it from a shadow-casting light (off for a bulb's
    // glass or a flame, which sit at their light).
    bool castShadows = true;

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;

    std::shared_ptr<Mesh> GetMesh() const;
    // The mesh drawn, without sharing it: the renderer's per-frame access.
    const Mesh* DrawnMesh() const;
    void SetMesh(std::shared_ptr<Mesh> m);
    // The material drawn: the renderer's own copy once GetMaterial() made one.
    const std::shared_ptr<Material>& SharedMaterial() const { return material; }
    // Shows `m` (dropping the renderer's own copy, if any).
    void SetSharedMaterial(std::shared_ptr<Material> m);
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    // The renderer's own copy of its material, made on first use, so that changes touch
    // only this renderer. Null when it has no material.
    Material* GetMaterial();

    // The materials of the drawn mesh asset's own (one per Mesh::materials entry) when
    // `material` is not set; null otherwise, or when the mesh has none.
    const std::vector<std::shared_ptr<Material>>* MeshMaterials(const Mesh& drawn) const;

    // World-space bounds centre and the radius of a sphere around the bounds.
    Vec3 WorldBoundsCenter() const;
    float WorldBoundsRadius() const;
    // Both for `drawn` (this renderer's DrawnMesh()); a skinned renderer's follow its pose.
    virtual void WorldBounds(const Mesh& drawn, Vec3& centre, float& radius) const;
    // The skinning matrices of this frame's pose (three rows per joint) and their count;
    // null for a static mesh.
    virtual const Vec4* BoneRows(int& count) const {
        count = 0;
        return nullptr;
    }

    int registryIndex = -1;  // kept by RenderSystem
    void ForgetRenderSystem() {
        system_ = nullptr;
        registryIndex = -1;
    }

private:
    // The primitive named by mesh.primitive: the renderer's shared one while enabled, else
    // one of its own.
    mutable std::shared_ptr<Mesh> resolved_;
    mutable std::string resolvedName_;
    bool ownsMaterial_ = false;
    RenderSystem* system_ = nullptr;
};

}  // namespace hm
