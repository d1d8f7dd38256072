#pragma once
#include <memory>

namespace hm {

class Mesh;

// Builders of the built-in meshes (see Mesh::MakePrimitive for their sizes).
std::shared_ptr<Mesh> MakeCubeMesh();
std::shared_ptr<Mesh> MakePlaneMesh();
std::shared_ptr<Mesh> MakeQuadMesh();
std::shared_ptr<Mesh> MakeSphereMesh();
std::shared_ptr<Mesh> MakeCylinderMesh();
std::shared_ptr<Mesh> MakeCapsuleMesh();

}  // namespace hm
