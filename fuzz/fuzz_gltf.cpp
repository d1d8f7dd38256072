// glTF meshes, text or binary: a mesh or an error, and no file outside the mesh's folder.
#include "engine/mesh/MeshFile.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool binary = size >= 4 && data[0] == 'g' && data[1] == 'l' && data[2] == 'T';
    const auto file = hm::fuzz::WriteScratch(binary ? "mesh/m.glb" : "mesh/m.gltf", data, size);
    std::string error;
    (void)hm::MeshFile::Load(file, error);
    return 0;
}
