/*
 * Gives the back end GL names for textures, meshes and render textures, and creates or refreshes
 * the GL objects when they are asked for. Each lookup compares the object in the resource's `gpu`
 * slot with the current context and with the resource's version or size; a match returns at once,
 * otherwise the data is converted, uploaded and stamped. The GL objects belong to those slots,
 * while the cache itself owns just the 1×1 white texture used as a fallback. Each call needs the
 * context current, and uploads leave texture unit 15 active.
 */
#include "engine/render/GlResourceCache.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshTangents.h"
#include "engine/render/RenderTexture.h"

namespace hm {
namespace {

// Uploads bind on a unit of their own, so the units the back end keeps track of stay as
// it left them.
constexpr GLenum kUploadUnit = GL_TEXTURE15;

// A renderer that rasterises on the CPU (Mesa's llvmpipe and softpipe, SwiftShader).
bool SoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // GL gives no name when the query fails, for instance without a current context; that counts
    // as hardware.
    if (!name) return false;
    const std::string renderer(name);
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

// The most the driver allows (1 without the extension). A software renderer's anisotropic
// path costs about twice the whole frame of a textured room, so there it is left off.
float MaxAnisotropy() {
    // Asked once and kept for the rest of the process, so the first call needs a current context.
    static const float most = [] {
        if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
            !epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
            return 1.0f;
        if (SoftwareRenderer()) return 1.0f;
        GLfloat v = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &v);
        return v > 1 ? v : 1.0f;
    }();
    return most;
}

// Sets the parameters of the texture bound on the active unit, so the caller binds first.
// `mipmaps` may be true only when the smaller levels exist: a mipmap filter on a texture without
// them makes it incomplete, and it samples as black.
void ApplySampling(const Texture& t, bool mipmaps) {
    const bool point = t.filter == Texture::Filter::Point;
    const GLint minify = point ? GL_NEAREST : (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Floors and walls seen at a slant stay sharp.
    if (mipmaps && MaxAnisotropy() > 1)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, MaxAnisotropy());
}

// Joints and weights in a buffer of their own, so the shared vertex layout stays as it is.
void UploadSkin(const Mesh& mesh, GlMesh& gpu) {
    const size_t n = mesh.positions.size();
    // Eight floats per vertex, four joints and then four weights: joint 1 of vertex 2 is at 2 * 8
    // + 1 = 17 and its weight at 21. The buffer covers each position even when the bone lists are
    // shorter, so a draw doesn't read past its end; vertices without data keep zeros.
    std::vector<float> data(n * 8, 0.0f);
    for (size_t i = 0; i < n && i < mesh.boneIndices.size() && i < mesh.boneWeights.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            data[i * 8 + static_cast<size_t>(k)] = mesh.boneIndices[i][k];
            data[i * 8 + 4 + static_cast<size_t>(k)] = mesh.boneWeights[i][k];
        }
    }
    if (!gpu.skin) glGenBuffers(1, &gpu.skin);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.skin);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(6);
    // Joint indices travel as floats, so the shader receives them as a float vector and not as
    // integers. The stride is 32 bytes and the weights begin at byte 16.
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
}

}  // namespace

GlResourceCache::GlResourceCache(std::shared_ptr<GlContextToken> context)
    : context_(std::move(context)) {
    // White is neutral when a shader multiplies by the texture, so it can stand in for one that is
    // absent.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps; this texture has a single level and would be
    // incomplete with it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The context must still be current here, because the name is deleted through it.
GlResourceCache::~GlResourceCache() {
    glDeleteTextures(1, &white_);
}

GLuint GlResourceCache::TextureName(const Texture* texture) {
    if (!texture) return white_;
    // Must come before the cast below: the `gpu` slot of a render texture holds a GlRenderTarget
    // and not a GlTexture. This call may create the target, which leaves framebuffer 0 bound.
    if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) return TargetFor(*rt)->color;
    auto* gpu = static_cast<GlTexture*>(texture->gpu.get());
    if (gpu && gpu->context == context_ && texture->gpuVersion == texture->Version())
        return gpu->id;
    // Four bytes per pixel are needed, so a 2×2 texture must have at least 16. With fewer, the
    // white texture is returned and no version is stamped, so the texture is tried again at the
    // next call.
    if (texture->Width() <= 0 || texture->Height() <= 0 ||
        texture->Pixels().size() <
            static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()) * 4) {
        return white_;
    }
    // A changed texture in the same context keeps its GL name and only gets new contents; a new
    // name is made for a first upload or another context.
    if (!gpu || gpu->context != context_) {
        auto fresh = std::make_shared<GlTexture>();
        fresh->context = context_;
        glGenTextures(1, &fresh->id);
        gpu = fresh.get();
        texture->gpu = std::move(fresh);
    }
    // Rows bottom first, as GL counts them.
    const size_t row = static_cast<size_t>(texture->Width()) * 4;
    const size_t rows = static_cast<size_t>(texture->Height());
    std::vector<uint8_t> flipped(row * rows);
    for (size_t y = 0; y < rows; ++y) {
        // With three rows, source row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
        std::memcpy(flipped.data() + (rows - 1 - y) * row, texture->Pixels().data() + y * row, row);
    }
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, gpu->id);
    // The rows are packed without padding, and this says so whatever alignment was set before.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, flipped.data());
    const bool mipmaps = texture->filter == Texture::Filter::Bilinear;
    // Built from level 0, so it has to follow the upload above. Other filters than Bilinear get no
    // smaller levels.
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    ApplySampling(*texture, mipmaps);
    // Stamped after the upload; the next call with the same version and context returns early.
    texture->gpuVersion = texture->Version();
    return gpu->id;
}

// `uploaded` is set to true on an upload but never cleared, so the caller starts it at false. The
// returned mesh belongs to the `gpu` slot of `mesh`.
const GlMesh* GlResourceCache::MeshFor(const Mesh& mesh, bool* uploaded) {
    auto* gpu = static_cast<GlMesh*>(mesh.gpu.get());
    if (gpu && gpu->context == context_ && mesh.gpuVersion == mesh.Version()) return gpu;
    if (uploaded) *uploaded = true;
    if (!gpu || gpu->context != context_) {
        auto fresh = std::make_shared<GlMesh>();
        fresh->context = context_;
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vertices);
        glGenBuffers(1, &fresh->indices);
        gpu = fresh.get();
        mesh.gpu = std::move(fresh);
    }
    // Interleaved: position (3 floats), normal (3), uv (2), tangent (4; see MeshTangents).
    constexpr size_t kFloats = 12;
    const size_t n = mesh.positions.size();
    // Read below at each position's index, so it must hold one tangent per position.
    const std::vector<Vec4> tangents = ComputeTangents(mesh);
    // Zero-filled, so a vertex past the end of the normals or uvs keeps zeros there. The tangent
    // of vertex 1 begins at 12 + 8 = 20.
    std::vector<float> data(n * kFloats, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &data[i * kFloats];
        v[8] = tangents[i].x;
        v[9] = tangents[i].y;
        v[10] = tangents[i].z;
        v[11] = tangents[i].w;
        v[0] = mesh.positions[i].x;
        v[1] = mesh.positions[i].y;
        v[2] = mesh.positions[i].z;
        if (i < mesh.normals.size()) {
            v[3] = mesh.normals[i].x;
            v[4] = mesh.normals[i].y;
            v[5] = mesh.normals[i].z;
        }
        if (i < mesh.uvs.size()) {
            v[6] = mesh.uvs[i].x;
            v[7] = mesh.uvs[i].y;
        }
    }
    // Bound before the buffers because the vertex array records the element buffer binding and the
    // attribute pointers.
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indices);
    // Indices past the vertices would read outside the buffer.
    std::vector<uint32_t> indices;
    indices.reserve(mesh.indices.size());
    // A mesh with 3 vertices turns index 7 into 0. The count stays the same, so the triangles
    // after it keep their grouping.
    for (uint32_t i : mesh.indices) indices.push_back(i < n ? i : 0);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // 48 bytes per vertex, with the normal at byte 12, the uv at 24 and the tangent at 32.
    const GLsizei stride = kFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(8 * sizeof(float)));
    if (!mesh.boneIndices.empty()) UploadSkin(mesh, *gpu);
    gpu->indexCount = static_cast<GLsizei>(indices.size());
    mesh.gpuVersion = mesh.Version();
    return gpu;
}

// The caller owns the name and must delete it. The renderbuffer is left bound.
GLuint GlResourceCache::MakeRenderbuffer(GLenum format, int width, int height, int samples) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return rb;
}

// Makes the target again when the context, size or depth bits differ. The new one then takes the
// place of the old in the slot, so a pointer from an earlier call shouldn't be kept across a
// resize.
GlRenderTarget* GlResourceCache::TargetFor(const RenderTexture& texture) {
    auto* gpu = static_cast<GlRenderTarget*>(texture.gpu.get());
    if (gpu && gpu->context == context_ && gpu->width == texture.Width() &&
        gpu->height == texture.Height() && gpu->depthBits == texture.DepthBits()) {
        return gpu;
    }
    auto fresh = std::make_shared<GlRenderTarget>();
    fresh->context = context_;
    fresh->width = texture.Width();
    fresh->height = texture.Height();
    fresh->depthBits = texture.DepthBits();
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Held to the driver's limit: 8 samples asked for with a limit of 4 become 4.
    fresh->samples = std::min(texture.MsaaSamples(), static_cast<int>(maxSamples));
    // 24 bits or more get a 24-bit buffer, fewer get 16; with 0 bits no depth buffer is attached
    // at all.
    const GLenum depthFormat =
        texture.DepthBits() >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;

    glGenTextures(1, &fresh->color);
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, fresh->color);
    // Storage only: the contents are undefined until something is drawn or resolved into it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, fresh->width, fresh->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, so the mipmap filters stay off.
    ApplySampling(texture, false);
    glGenFramebuffers(1, &fresh->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, fresh->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->color, 0);
    // With multisampling the drawing goes to the other framebuffer, so the depth buffer is
    // attached there and this one holds colour alone.
    if (fresh->samples <= 1 && texture.DepthBits() > 0) {
        fresh->depth = MakeRenderbuffer(depthFormat, fresh->width, fresh->height, 1);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  fresh->depth);
    }
    if (fresh->samples > 1) {
        glGenFramebuffers(1, &fresh->msaaFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, fresh->msaaFramebuffer);
        fresh->msaaColor = MakeRenderbuffer(GL_RGBA8, fresh->width, fresh->height, fresh->samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  fresh->msaaColor);
        if (texture.DepthBits() > 0) {
            fresh->msaaDepth =
                MakeRenderbuffer(depthFormat, fresh->width, fresh->height, fresh->samples);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      fresh->msaaDepth);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gpu = fresh.get();
    texture.gpu = std::move(fresh);
    return gpu;
}

}  // namespace hm
