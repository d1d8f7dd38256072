#pragma once
#include <memory>

#include "engine/render/GlObjects.h"

namespace hm {

class Mesh;
class RenderTexture;
class Texture;

// Uploads textures and meshes when first used and after they change, and makes the
// framebuffers of render textures. GL textures hold their rows bottom first (GL's way),
// so texture coordinate (0, 0) is the bottom left of an image on meshes and full-screen
// passes alike.
class GlResourceCache {
public:
    explicit GlResourceCache(std::shared_ptr<GlContextToken> context);
    ~GlResourceCache();
    GlResourceCache(const GlResourceCache&) = delete;
    GlResourceCache& operator=(const GlResourceCache&) = delete;

    // The texture name to sample (a render texture's resolved colour); white when null.
    GLuint TextureName(const Texture* texture);
    // An upload leaves the mesh's vertex array bound and sets *uploaded.
    const GlMesh* MeshFor(const Mesh& mesh, bool* uploaded = nullptr);
    // Leaves no framebuffer bound: the caller binds the one it draws into.
    GlRenderTarget* TargetFor(const RenderTexture& texture);
    GLuint WhiteTexture() const { return white_; }

    // A renderbuffer of that format and size (multisampled when samples > 1).
    static GLuint MakeRenderbuffer(GLenum format, int width, int height, int samples);

private:
    std::shared_ptr<GlContextToken> context_;
    GLuint white_ = 0;
};

}  // namespace hm
