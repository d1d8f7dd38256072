#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/GlObjects.h"

namespace hm {

class Material;
class Shader;

// Compiles and keeps the GL programs of shaders: one per pass and set of enabled keywords
// (the material's and the global ones that the shader declares). A shader that fails to
// compile is reported once, with its file and line, and yields no program.
class GlProgramCache {
public:
    explicit GlProgramCache(std::shared_ptr<GlContextToken> context)
        : context_(std::move(context)) {}

    // `skinned`: the variant with the shader's SKINNED keyword, if it has one.
    GlProgram* Get(const Shader& shader, int pass, const Material* material, bool skinned = false);

private:
    struct MaskEntry {
        uint64_t materialVersion = 0;
        uint64_t globalVersion = 0;
        uint32_t shaderId = 0;
        uint64_t mask = 0;
    };
    uint64_t KeywordMask(const Shader& shader, const Material* material);
    std::unique_ptr<GlProgram> Build(const Shader& shader, int pass, uint64_t mask);

    std::shared_ptr<GlContextToken> context_;
    std::unordered_map<uint32_t, MaskEntry> masks_;  // by material id
};

}  // namespace hm
