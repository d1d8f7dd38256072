/*
 * Each destructor frees its GL names only while the shared context token reads alive; otherwise
 * the names are dropped without a GL call.
 */
#include "engine/render/GlObjects.h"

namespace hm {

GlTexture::~GlTexture() {
    if (context && context->alive && id) glDeleteTextures(1, &id);
}

GlMesh::~GlMesh() {
    if (!context || !context->alive) return;
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vertices) glDeleteBuffers(1, &vertices);
    if (indices) glDeleteBuffers(1, &indices);
    if (skin) glDeleteBuffers(1, &skin);
}

GlRenderTarget::~GlRenderTarget() {
    if (!context || !context->alive) return;
    const GLuint framebuffers[] = {framebuffer, msaaFramebuffer};
    const GLuint renderbuffers[] = {depth, msaaColor, msaaDepth};
    // Names still 0 may be passed, because GL ignores zeros in these arrays.
    glDeleteFramebuffers(2, framebuffers);
    glDeleteRenderbuffers(3, renderbuffers);
    if (color) glDeleteTextures(1, &color);
}

GlProgram::~GlProgram() {
    // GL defers deleting a program that is still current until another replaces it.
    if (context && context->alive && id) glDeleteProgram(id);
}

}  // namespace hm
