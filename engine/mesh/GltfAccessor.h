#pragma once
#include <tiny_gltf.h>

#include <cstddef>
#include <string>

namespace hm {

// The elements of one accessor of a glTF model, checked to lie inside their buffer, for the
// skin and animation readers. Only included by the readers' sources: tinygltf stays inside
// the mesh library.
class GltfAccessor {
public:
    // Thrown with the place and the fault; the readers turn it into their one-line error.
    struct Refusal {
        std::string message;
    };
    [[noreturn]] static void Refuse(std::string message) { throw Refusal{std::move(message)}; }

    // Accessor `index` of `model`; `place` starts each message ("mesh 'Body' JOINTS_0").
    static GltfAccessor Open(const tinygltf::Model& model, int index, const std::string& place);

    size_t Count() const { return count_; }
    int Components() const { return components_; }
    int ComponentType() const { return componentType_; }
    bool Normalized() const { return normalized_; }
    bool IsFloat() const { return componentType_ == TINYGLTF_COMPONENT_TYPE_FLOAT; }
    // Component c of element i as a number (normalised integers scaled to 0..1).
    double Get(size_t i, int c) const;

private:
    const unsigned char* data_ = nullptr;
    size_t stride_ = 0;
    size_t count_ = 0;
    int componentType_ = 0;
    int componentSize_ = 0;
    int components_ = 0;
    bool normalized_ = false;
};

}  // namespace hm
