/*
 * Turns an accessor index into a checked, strided window on a buffer's bytes and reads single
 * numbers out of it. Open follows accessor, buffer view and buffer in turn and throws at the first
 * broken link or range. Get relies on that and checks nothing itself: i must be below Count() and
 * c below Components(). The object holds a bare pointer into the model's buffer, so the model must
 * outlive it with its buffers unchanged.
 */
#include "engine/mesh/GltfAccessor.h"

#include <cstring>

namespace hm {

GltfAccessor GltfAccessor::Open(const tinygltf::Model& model, int index, const std::string& place) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size())
        Refuse(place + ": accessor " + std::to_string(index) + " does not exist");
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    const std::string where = place + " (accessor " + std::to_string(index) + ")";
    if (a.sparse.isSparse) Refuse(where + ": sparse accessors are not supported");
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size())
        Refuse(where + ": has no buffer view");
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size())
        Refuse(where + ": buffer view " + std::to_string(a.bufferView) + " has no buffer");
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<size_t>(view.buffer)].data;
    // Subtracting only after the offset has passed keeps the arithmetic from wrapping, as offset +
    // length could. With 100 bytes, offset 40 and length 70, 70 > 60 is refused.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        Refuse(where + ": buffer view " + std::to_string(a.bufferView) +
               " reaches past the end of its buffer");
    GltfAccessor d;
    d.componentType_ = a.componentType;
    d.componentSize_ = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    d.components_ = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    // tinygltf answers -1 for a type it does not know; this has to be caught before the cast to
    // size_t below.
    if (d.componentSize_ <= 0 || d.components_ <= 0)
        Refuse(where + ": unknown component or element type");
    const size_t element = static_cast<size_t>(d.componentSize_ * d.components_);
    // A byteStride of 0 means the elements are tightly packed.
    d.stride_ = view.byteStride ? view.byteStride : element;
    if (d.stride_ < element) Refuse(where + ": elements overlap (stride below element size)");
    const size_t room = view.byteLength;
    // The last element needs only its own size, not a full stride. With 100 bytes, offset 4,
    // element 12 and stride 16, (100 - 4 - 12) / 16 = 5, so up to 6 elements fit. The test for 0
    // keeps count - 1 from wrapping.
    const bool fits =
        a.byteOffset <= room && element <= room - a.byteOffset &&
        (a.count == 0 || (a.count - 1) <= (room - a.byteOffset - element) / d.stride_);
    if (!fits)
        Refuse(where + ": " + std::to_string(a.count) +
               " elements reach past the end of buffer view " + std::to_string(a.bufferView));
    d.data_ = buffer.data() + view.byteOffset + a.byteOffset;
    d.count_ = a.count;
    d.normalized_ = a.normalized;
    return d;
}

double GltfAccessor::Get(size_t i, int c) const {
    const unsigned char* p =
        data_ + i * stride_ + static_cast<size_t>(c) * static_cast<size_t>(componentSize_);
    switch (componentType_) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // Copied rather than read through a cast pointer, since p need not be aligned for the
            // type.
            std::memcpy(&f, p, sizeof f);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized_ ? *p / 255.0 : *p;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<signed char>(*p);
            // Signed values scale to -1..1; the clamp is for -128, which would give about -1.008.
            return normalized_ ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized_ ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized_ ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default:
            return 0;
    }
}

}  // namespace hm
