#pragma once
// GPU objects of the GL back end, kept in the `gpu` slot of textures, meshes and shaders.
// Each remembers the context that made it: once that context is gone its names mean
// nothing, and a later context makes its own.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace hm {

struct GlContextToken {
    bool alive = true;
};

struct GlTexture {
    std::shared_ptr<GlContextToken> context;
    GLuint id = 0;
    ~GlTexture();
};

struct GlMesh {
    std::shared_ptr<GlContextToken> context;
    GLuint vao = 0, vertices = 0, indices = 0;
    GLuint skin = 0;  // joints and weights of a skinned mesh (attributes 6 and 7)
    GLsizei indexCount = 0;
    ~GlMesh();
};

// A render texture: the texture that is sampled, with its framebuffer, and a multisampled
// framebuffer that is drawn into and resolved into the texture.
struct GlRenderTarget {
    std::shared_ptr<GlContextToken> context;
    GLuint framebuffer = 0, color = 0, depth = 0;
    GLuint msaaFramebuffer = 0, msaaColor = 0, msaaDepth = 0;
    int width = 0, height = 0, depthBits = 0, samples = 1;
    ~GlRenderTarget();
};

// Locations of the engine's own uniforms in one program (-1: the program has none).
struct GlEngineUniforms {
    GLint objectToWorld = -1, normalMatrix = -1, matrixVP = -1, matrixV = -1, matrixP = -1;
    GLint cameraPosition = -1, time = -1, screenParams = -1, ambient = -1, fogColor = -1,
          fogParams = -1;
    GLint lightCount = -1, lightPosition = -1, lightColor = -1, lightSpot = -1, lightRange = -1;
    GLint mainTexTexelSize = -1;
    GLint uvScaleWithObject = -1, lightShadow = -1, shadowMatrix = -1, shadowMap = -1;
    GLint bones = -1;  // hm_Bones: three rows per joint of a skinned draw
};

// Texture units for material samplers; unit 14 holds the frame's shadow maps and the last
// unit (15) is the resource cache's, for uploads.
inline constexpr size_t kSamplerUnits = 14;
inline constexpr int kShadowUnit = 14;

struct GlProgram {
    std::shared_ptr<GlContextToken> context;
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;  // by name, arrays without "[0]"
    std::unordered_map<std::string, GLenum> uniformTypes;
    // The samplers in the order the program lists them; sampler i reads texture unit i
    // (set once, when the program is linked).
    struct Sampler {
        std::string name;
        GLint location = -1;
    };
    std::vector<Sampler> samplers;
    bool samplerUnitsSet = false;
    GlEngineUniforms engine;
    uint64_t viewStamp = 0;   // the view whose uniforms it holds
    uint32_t materialId = 0;  // the material whose values it holds
    uint64_t materialVersion = 0;
    ~GlProgram();

    GLint Location(const std::string& name) const {
        auto it = uniforms.find(name);
        return it == uniforms.end() ? -1 : it->second;
    }
};

// Every program of one shader: per pass and set of enabled keywords.
struct GlShaderPrograms {
    std::shared_ptr<GlContextToken> context;
    std::unordered_map<uint64_t, std::unique_ptr<GlProgram>> variants;
};

}  // namespace hm
