/*
 * Draws frames with OpenGL 3.3: shadow maps, camera views, full-screen copies and the 2D overlay.
 * A frame runs BeginFrame, then DrawView and Blit as needed, then DrawOverlay and Present;
 * BeginFrame comes first because it sets the statistics target, makes the context current and
 * resets the state. The bound program, vertex array, textures and DrawState are mirrored in
 * members so that repeated changes can be skipped, which works only while a change made in GL is
 * also noted in its mirror. Views without a render texture share the screen's scene framebuffer,
 * which is resolved before the overlay goes on top.
 */
#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/mesh/Mesh.h"
#include "engine/render/GlProgramCache.h"
#include "engine/render/GlResourceCache.h"
#include "engine/render/GlScreen.h"
#include "engine/render/GlSurface.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/render/ShaderLibrary.h"

namespace hm {
namespace {

// A signed copy, so that BindTexture can compare it with an int unit that may be negative.
constexpr int kTextureUnits = static_cast<int>(kSamplerUnits);

// Covers clip space from -1 to 1 with texture coordinates from 0 to 1, so it fills whatever
// viewport is set without a matrix. Its winding does not matter because Blit turns culling off.
std::shared_ptr<Mesh> MakeBlitQuad() {
    auto m = std::make_shared<Mesh>();
    m->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    m->normals.assign(4, Vec3(0, 0, -1));
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->indices = {0, 1, 2, 0, 2, 3};
    m->MarkChanged();
    return m;
}

GLenum DepthFunc(DepthTest t) {
    switch (t) {
        case DepthTest::Less:
            return GL_LESS;
        case DepthTest::LessEqual:
            return GL_LEQUAL;
        case DepthTest::Always:
            return GL_ALWAYS;
    }
    // Reached just for a value outside the enum; less-or-equal is also what ResetBindings sets.
    return GL_LEQUAL;
}

}  // namespace

// On failure the reason is in error and the half-built backend is destroyed here, so the
// destructor has to cope with members that Init never reached.
std::unique_ptr<RenderBackend> MakeGlBackend(GlSurface& surface, ShaderLibrary& shaders,
                                             std::string& error) {
    auto backend = std::make_unique<GlBackend>(surface);
    if (!backend->Init(shaders, error)) return nullptr;
    return backend;
}

// Makes no GL calls; those wait for Init, which can report failure. The surface is kept by
// reference and used again in the destructor, so it must outlive the backend.
GlBackend::GlBackend(GlSurface& surface)
    : surface_(surface), context_(std::make_shared<GlContextToken>()) {}

bool GlBackend::Init(ShaderLibrary& shaders, std::string& error) {
#ifdef __GLIBC__
    // A frame of ours allocates nothing, so nothing of ours sits above the large buffers a
    // software GL driver frees and makes again each frame: the C library would hand them
    // back to the system every frame and the next frame would fault them in anew (twice
    // the CPU time of 2,000 draws). Keep up to 256 MB of freed memory.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    // The version queries below ask the current context, so it has to be made current first.
    surface_.MakeCurrent();
    // epoxy gives the version as major times 10 plus minor: 3.3 is 33, and a 3.2 context gives 32
    // and is reported as "3.2". OpenGL ES is turned down whatever its number.
    if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
        error = "OpenGL 3.3 is needed, the context offers " +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    resources_ = std::make_unique<GlResourceCache>(context_);
    programs_ = std::make_unique<GlProgramCache>(context_);
    errorShader_ = shaders.Find("Hidden/InternalError");
    blitShader_ = shaders.Find("Hidden/BlitCopy");
    overlayShader_ = shaders.Find("Hidden/Overlay");
    shadowShader_ = shaders.Find("Hidden/ShadowCaster");
    // The other two shaders may be missing: without the error shader a draw that has no program is
    // skipped, and without the shadow caster DrawShadows returns early.
    if (!blitShader_ || !overlayShader_) {
        error = "the engine's shaders Hidden/BlitCopy and Hidden/Overlay are missing";
        return false;
    }
    blitQuad_ = MakeBlitQuad();
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVertices_);
    glGenBuffers(1, &overlayIndices_);
    // The vertex array records the index buffer bound while it is bound, along with the attribute
    // layout. DrawOverlay relies on this and fills the index buffer after binding just the vertex
    // array.
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndices_);
    // Attributes 0, 2 and 3 have to agree with the inputs of the overlay shader; 1 stays disabled.
    // The offsets come from ScreenVertex itself, so reordering its fields needs no change here.
    const GLsizei stride = sizeof(ScreenVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, color)));
    // Unbound so that a later index buffer binding does not end up in the overlay's vertex array.
    glBindVertexArray(0);
    // Our meshes wind clockwise seen from the front (see Mesh).
    glFrontFace(GL_CW);
    // Has to exist before EnsureShadowMaps, which attaches the layers to it in order to clear
    // them.
    glGenFramebuffers(1, &shadowFramebuffer_);
    // A map of one texel, cleared to the far depth, gives the shadow sampler a complete texture
    // before any shadow is drawn.
    EnsureShadowMaps(1, 1);
    // Comes after the maps are made, since it binds shadowMaps_ to its unit and brings the mirrors
    // in line with GL.
    ResetBindings();
    screen_ = std::make_unique<GlScreen>(surface_.IsHidden());
    const Vec2 size = surface_.DrawableSize();
    screen_->Prepare(static_cast<int>(size.x), static_cast<int>(size.y), 0);
    return true;
}

GlBackend::~GlBackend() {
    // Deleting GL names acts on the current context, so this one has to be current before anything
    // is released.
    surface_.MakeCurrent();
    screen_.reset();
    if (overlayVao_) glDeleteVertexArrays(1, &overlayVao_);
    if (shadowMaps_) glDeleteTextures(1, &shadowMaps_);
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    // These need no test like the names above: glDeleteBuffers ignores 0.
    const GLuint buffers[] = {overlayVertices_, overlayIndices_};
    glDeleteBuffers(2, buffers);
    // Programs, meshes and textures made here still hang off shared assets; they are freed
    // with the context and must not be deleted through a later one.
    blitQuad_.reset();
    resources_.reset();
    // Comes last, after the resource cache has let go. Whoever still shares the token can tell
    // from it that the context's names are no longer valid.
    context_->alive = false;
}

Vec2 GlBackend::ScreenSize() const {
    return surface_.DrawableSize();
}

// Sets GL and its mirrors to one known state together. The calls below have to match the defaults
// of DrawState: Apply compares with state_, so a value that differed would be taken as already set
// and never sent.
void GlBackend::ResetBindings() {
    currentProgram_ = nullptr;
    currentMaterial_ = nullptr;
    boundVao_ = 0;
    std::fill(std::begin(boundTextures_), std::end(boundTextures_), 0u);
    glUseProgram(0);
    glBindVertexArray(0);
    state_ = DrawState{};
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // The shadow map has a unit of its own and is not tracked in boundTextures_. The active unit
    // is left changed, which does no harm as BindTexture selects its unit before binding.
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadowMaps_);
}

// Makes the depth texture array that holds one shadow view per layer. With 1024 and 4 layers in
// place, a call for 1024 and 2 keeps them, while 2048 and 2 makes new maps of 2048 with 4 layers:
// the layer count never shrinks. New maps lose what was drawn in the old ones.
void GlBackend::EnsureShadowMaps(int size, int layers) {
    // Made again at another size: drawn into a corner of a larger map, a view would be
    // sampled from the whole of it.
    if (shadowMaps_ && size == shadowSize_ && layers <= shadowLayers_) return;
    if (shadowMaps_) glDeleteTextures(1, &shadowMaps_);
    shadowSize_ = size;
    shadowLayers_ = std::max(layers, shadowLayers_);
    glGenTextures(1, &shadowMaps_);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadowMaps_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_,
                 shadowLayers_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a compared depth gives each tap a 2 × 2 percentage-closer filter.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns how much of the reference depth is less than or equal
    // to the stored one, so 1 is lit and 0 is in shadow.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Nothing is in shadow until something is drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    // The framebuffer has depth and no colour attachment. With a colour draw or read buffer still
    // selected, OpenGL 3.3 would treat it as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    // glClear leaves depth alone while depth writes are masked, so the mask is opened first and
    // state_ is told by hand, as this does not go through Apply.
    glDepthMask(GL_TRUE);
    state_.depthWrite = true;
    // One layer is attached at a time, so the layers have to be cleared one by one.
    for (int layer = 0; layer < shadowLayers_; ++layer) {
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowMaps_, 0, layer);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the shadow casters of each view that asks for it into that view's layer, then keeps the
// matrices the lit pass needs to look the layers up. It changes the framebuffer and the viewport,
// so DrawView calls it before setting its own.
void GlBackend::DrawShadows(const ViewData& view) {
    // Cleared before the early returns, so a view without shadows does not sample with the
    // matrices of the view before it.
    shadowMatrixCount_ = 0;
    if (!view.shadowViews || view.shadowViews->empty() || !view.shadowCasters ||
        !view.shadowMatrices || view.shadowLayerCount <= 0 || !shadowShader_)
        return;
    GlProgram* p = programs_->Get(*shadowShader_, 0, nullptr);
    if (!p) return;
    // Skinned casters are posed by their joints, as in the lit pass.
    GlProgram* skinned = programs_->Get(*shadowShader_, 0, nullptr, true);
    // Follows which of the two programs is bound. Uniforms belong to a program, so a switch in the
    // middle of a view has to send the view's matrix again.
    GlProgram* current = p;
    // Asks for the full number of layers whatever this view uses, so a change in the number of
    // shadowed lights does not make the maps again.
    EnsureShadowMaps(view.shadowResolution, kShadowLayers);
    const int layers = std::min(view.shadowLayerCount, kShadowLayers);
    bool begun = false;
    DrawState s;
    for (const ShadowView& v : *view.shadowViews) {
        // A view without draw keeps the depths already in its layer. New maps start out cleared,
        // so after a change of resolution each view has to be drawn again to have shadows.
        if (!v.draw || v.layer < 0 || v.layer >= layers) continue;
        // The shared state is set at the first view really drawn, so a frame that reuses all its
        // layers pays nothing for it.
        if (!begun) {
            begun = true;
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
            glViewport(0, 0, shadowSize_, shadowSize_);
            UseProgram(p);
            currentMaterial_ = nullptr;
            // The matrix in this program is about to be overwritten, so its stamp is dropped and
            // SetViewUniforms would send the camera's values again.
            p->viewStamp = 0;
            // The casters' far sides go into the map: a lit surface is then never compared
            // with itself (no speckles at grazing light), only with the back of what it
            // belongs to.
            s.cull = CullMode::Front;
            Apply(s);
            // Pushes the stored depths back a little more, by the slope too.
            glEnable(GL_POLYGON_OFFSET_FILL);
            // The offset is 1.5 times the triangle's depth slope plus 2 of the smallest depth
            // steps the buffer can tell apart.
            glPolygonOffset(1.5f, 2.0f);
        }
        ++stats_->shadowViewsDrawn;
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowMaps_, 0, v.layer);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Goes to whichever program the last caster of the previous view left bound, which may be
        // the skinned one.
        if (current->engine.matrixVP >= 0)
            glUniformMatrix4fv(current->engine.matrixVP, 1, GL_FALSE,
                               glm::value_ptr(v.viewProjection));
        for (uint32_t c = v.firstCaster; c < v.firstCaster + v.casterCount; ++c) {
            const ShadowCaster& caster = (*view.shadowCasters)[c];
            bool uploaded = false;
            const GlMesh* mesh = resources_->MeshFor(*caster.mesh, &uploaded);
            // Uploading binds the mesh's own vertex array, so the mirror is out of date; 0 makes
            // the next BindVertexArray go through.
            if (uploaded) boundVao_ = 0;
            BindVertexArray(mesh->vao);
            DrawState cs = s;
            // A negative determinant means the object is mirrored, as with scale (-1, 1, 1). That
            // turns its triangles' winding round, and Apply swaps the front face to make up for
            // it.
            cs.mirrored = glm::determinant(glm::mat3(caster.model)) < 0;
            Apply(cs);
            GlProgram* cp = p;
            if (caster.boneCount > 0 && caster.boneRows) {
                cp = skinned ? skinned : p;
                if (cp != current) {
                    UseProgram(cp);
                    current = cp;
                    if (cp->engine.matrixVP >= 0)
                        glUniformMatrix4fv(cp->engine.matrixVP, 1, GL_FALSE,
                                           glm::value_ptr(v.viewProjection));
                }
                // Each bone is three vec4 rows, so 20 bones send 60 vectors.
                if (cp->engine.bones >= 0)
                    glUniform4fv(cp->engine.bones, caster.boneCount * 3,
                                 glm::value_ptr(caster.boneRows[0]));
            } else if (current != p) {
                // An unskinned caster after a skinned one goes back to the plain program, which
                // may still hold the matrix of an earlier view.
                UseProgram(p);
                current = p;
                if (p->engine.matrixVP >= 0)
                    glUniformMatrix4fv(p->engine.matrixVP, 1, GL_FALSE,
                                       glm::value_ptr(v.viewProjection));
            }
            if (cp->engine.objectToWorld >= 0)
                glUniformMatrix4fv(cp->engine.objectToWorld, 1, GL_FALSE,
                                   glm::value_ptr(caster.model));
            glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_->drawCalls;
            ++stats_->shadowDrawCalls;
            stats_->triangles += mesh->indexCount / 3;
        }
    }
    // Polygon offset is not part of DrawState, so Apply would not turn it off and the camera's
    // surfaces would be pushed back too.
    if (begun) glDisable(GL_POLYGON_OFFSET_FILL);
    // Copied even when nothing was drawn, as layers kept from before are still sampled. The source
    // must hold 16 floats for each of these layers.
    std::memcpy(shadowMatrices_, view.shadowMatrices,
                static_cast<size_t>(layers) * 16 * sizeof(float));
    // Set last: from here SetLights accepts layers below this number and SetViewUniforms sends as
    // many matrices.
    shadowMatrixCount_ = layers;
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadowMaps_);
}

// Starts a frame. The statistics are written through a pointer until Present, so the caller's
// RenderStats has to live that long.
void GlBackend::BeginFrame(int antiAliasing, RenderStats& stats) {
    stats_ = &stats;
    surface_.MakeCurrent();
    const Vec2 size = surface_.DrawableSize();
    // Done each frame, because the window's drawable size and the anti-aliasing setting may have
    // changed since the last one.
    screen_->Prepare(static_cast<int>(size.x), static_cast<int>(size.y), antiAliasing);
    // Has to come before the clear: a depth mask or scissor left from the last frame would limit
    // what glClear reaches.
    ResetBindings();
    // A frame without cameras still shows black, not what was there before.
    glBindFramebuffer(GL_FRAMEBUFFER, screen_->SceneFramebuffer());
    glViewport(0, 0, screen_->Width(), screen_->Height());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    screen_->MarkDrawn();
}

// A change of program also forgets the current material, as the new program has its own uniforms
// and may not hold that material's values.
void GlBackend::UseProgram(GlProgram* program) {
    if (program == currentProgram_) return;
    currentProgram_ = program;
    currentMaterial_ = nullptr;
    glUseProgram(program->id);
    ++stats_->programBinds;
    ++stats_->stateChanges;
}

// Units outside the tracked range are ignored, so a program with more samplers than units leaves
// the extra ones unbound and does not write past boundTextures_. Only 2D textures go through here.
void GlBackend::BindTexture(int unit, GLuint name) {
    if (unit < 0 || unit >= kTextureUnits || boundTextures_[unit] == name) return;
    boundTextures_[unit] = name;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, name);
    ++stats_->textureBinds;
    ++stats_->stateChanges;
}

void GlBackend::BindVertexArray(GLuint vao) {
    if (vao == boundVao_) return;
    boundVao_ = vao;
    glBindVertexArray(vao);
    ++stats_->meshBinds;
    ++stats_->stateChanges;
}

// Sends just the differences between the wanted state and state_. Going from no blending to alpha
// enables blending and sets the factors; going from alpha to additive sets the factors alone.
void GlBackend::Apply(const DrawState& s) {
    if (s.blend != state_.blend) {
        if (s.blend == BlendMode::Off) {
            glDisable(GL_BLEND);
        } else {
            if (state_.blend == BlendMode::Off) glEnable(GL_BLEND);
            switch (s.blend) {
                case BlendMode::Alpha:
                    // Alpha has factors of its own so that drawing over an opaque target leaves it
                    // opaque: 0.5 over 1 gives 0.5 + 1 × 0.5 = 1, where the colour factors would
                    // give 0.25 + 0.5 = 0.75.
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                        GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case BlendMode::Additive:
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                    break;
                case BlendMode::Premultiplied:
                    // The colour has already been multiplied by its alpha, so it is added as it
                    // is.
                    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case BlendMode::Off:
                    break;
            }
        }
    }
    if (s.depthTest != state_.depthTest)
        s.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    if (s.depthWrite != state_.depthWrite) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (s.depthFunc != state_.depthFunc) glDepthFunc(DepthFunc(s.depthFunc));
    if (s.cull != state_.cull) {
        if (s.cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            if (state_.cull == CullMode::Off) glEnable(GL_CULL_FACE);
            // Also set when culling has just been enabled, because the face chosen earlier may be
            // the other one.
            glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
    // Front is normally clockwise; a mirrored object shows its front faces counter-clockwise.
    if (s.mirrored != state_.mirrored) glFrontFace(s.mirrored ? GL_CCW : GL_CW);
    state_ = s;
}

// Sends what stays the same for a whole view once per program. The stamp tells whether this
// program already has the values; code that overwrites one of them sets the stamp to 0 so that
// they are sent again. A location below 0 means the program does not use that uniform.
void GlBackend::SetViewUniforms(GlProgram& p, const ViewData& view) {
    if (p.viewStamp == viewStamp_) return;
    p.viewStamp = viewStamp_;
    const GlEngineUniforms& u = p.engine;
    const Mat4 vp = view.projection * view.view;
    if (u.matrixVP >= 0) glUniformMatrix4fv(u.matrixVP, 1, GL_FALSE, glm::value_ptr(vp));
    if (u.matrixV >= 0) glUniformMatrix4fv(u.matrixV, 1, GL_FALSE, glm::value_ptr(view.view));
    if (u.matrixP >= 0) glUniformMatrix4fv(u.matrixP, 1, GL_FALSE, glm::value_ptr(view.projection));
    if (u.cameraPosition >= 0)
        glUniform3f(u.cameraPosition, view.position.x, view.position.y, view.position.z);
    // Four speeds of one clock: at 10 seconds the shader gets (0.5, 10, 20, 30).
    if (u.time >= 0) glUniform4f(u.time, view.time / 20, view.time, view.time * 2, view.time * 3);
    // At least 1, so the divisions below hold for an empty viewport. 1280 × 720 gives (1280, 720,
    // 1.00078, 1.00139).
    const float w = std::max(1.0f, view.viewport.z), h = std::max(1.0f, view.viewport.w);
    if (u.screenParams >= 0) glUniform4f(u.screenParams, w, h, 1 + 1 / w, 1 + 1 / h);
    // Relies on DrawShadows having run for this view, which fills both the matrices and their
    // count.
    if (u.shadowMatrix >= 0 && shadowMatrixCount_ > 0)
        glUniformMatrix4fv(u.shadowMatrix, shadowMatrixCount_, GL_FALSE, shadowMatrices_);
    if (const RenderSettings* s = view.settings) {
        if (u.ambient >= 0)
            glUniform4f(u.ambient, s->ambientLight.r, s->ambientLight.g, s->ambientLight.b,
                        s->ambientLight.a);
        if (u.fogColor >= 0)
            glUniform4f(u.fogColor, s->fogColor.r, s->fogColor.g, s->fogColor.b, s->fogColor.a);
        // x: 0 off, 1 linear, 2 exponential, 3 exponential squared.
        const float mode = s->fog ? static_cast<float>(static_cast<int>(s->fogMode) + 1) : 0.0f;
        if (u.fogParams >= 0)
            glUniform4f(u.fogParams, mode, s->fogDensity, s->fogStartDistance, s->fogEndDistance);
    }
}

// Gives the program a material's values and binds its textures. mainTexture, when not null, takes
// the place of the material's own _MainTex.
void GlBackend::SetMaterial(GlProgram& p, const Material* material, const Texture* mainTexture) {
    // Values stay in a program after it is unbound, so they are sent only when the material or its
    // version differs from what this program last received.
    if (material && (p.materialId != material->Id() || p.materialVersion != material->Version())) {
        p.materialId = material->Id();
        p.materialVersion = material->Version();
        for (const Material::Property& prop : material->Properties()) {
            if (prop.kind == Material::Kind::Texture) continue;
            const GLint loc = p.Location(prop.name);
            if (loc < 0) continue;
            const Vec4& v = prop.value;
            // A property is stored as a Vec4 whatever its kind; the type declared in the shader
            // decides how many components are sent. Types not listed here are left alone.
            switch (p.uniformTypes[prop.name]) {
                case GL_FLOAT:
                    glUniform1f(loc, v.x);
                    break;
                case GL_FLOAT_VEC2:
                    glUniform2f(loc, v.x, v.y);
                    break;
                case GL_FLOAT_VEC3:
                    glUniform3f(loc, v.x, v.y, v.z);
                    break;
                case GL_FLOAT_VEC4:
                    glUniform4f(loc, v.x, v.y, v.z, v.w);
                    break;
                case GL_INT:
                    // The cast drops the fraction, so 2.9 arrives as 2.
                    glUniform1i(loc, static_cast<GLint>(v.x));
                    break;
                default:
                    break;
            }
        }
    }
    // With no material the program's values belong to nobody, so the next material is sent in
    // full.
    if (!material) p.materialId = 0;
    // Samplers take units in the order the program lists them: sampler i reads unit i,
    // set once per program, and each draw binds sampler i's texture to unit i.
    if (!p.samplerUnitsSet) {
        for (size_t i = 0; i < p.samplers.size(); ++i)
            glUniform1i(p.samplers[i].location, static_cast<GLint>(i));
        p.samplerUnitsSet = true;
    }
    // Runs even when the values above were skipped: texture units are shared by all programs, so
    // another one may have bound its own textures since.
    for (size_t i = 0; i < p.samplers.size(); ++i) {
        const std::string& name = p.samplers[i].name;
        const bool main = name == "_MainTex";
        const Texture* t = nullptr;
        if (main && mainTexture)
            t = mainTexture;
        else if (material)
            t = material->GetTexture(name).get();
        BindTexture(static_cast<int>(i), resources_->TextureName(t));
        // Texel size first, then the size itself: a 512 × 256 texture gives (1/512, 1/256, 512,
        // 256). Without a texture the old value stays.
        if (main && p.engine.mainTexTexelSize >= 0 && t) {
            const float tw = static_cast<float>(std::max(1, t->Width())),
                        th = static_cast<float>(std::max(1, t->Height()));
            glUniform4f(p.engine.mainTexTexelSize, 1 / tw, 1 / th, tw, th);
        }
    }
}

// Packs the draw's lights into arrays of four vec4 each and sends them. The indices in the item
// point into lights, so this has to be the same list the draws were built from, and lightCount
// must not exceed 4.
void GlBackend::SetLights(GlProgram& p, const DrawItem& item,
                          const std::vector<LightData>& lights) {
    const GlEngineUniforms& u = p.engine;
    if (u.lightCount < 0) return;
    float position[16] = {}, color[16] = {}, spot[16] = {}, range[16] = {}, shadow[16] = {};
    for (int i = 0; i < item.lightCount; ++i) {
        const LightData& l = lights[item.lights[i]];
        const bool directional = l.type == 2;
        // Directional lights give the direction towards the light in xyz and w = 0.
        const Vec3 pos = directional ? -l.direction : l.position;
        position[i * 4 + 0] = pos.x;
        position[i * 4 + 1] = pos.y;
        position[i * 4 + 2] = pos.z;
        position[i * 4 + 3] = directional ? 0.0f : 1.0f;
        color[i * 4 + 0] = l.color.x;
        color[i * 4 + 1] = l.color.y;
        color[i * 4 + 2] = l.color.z;
        color[i * 4 + 3] = 1;
        spot[i * 4 + 0] = l.direction.x;
        spot[i * 4 + 1] = l.direction.y;
        spot[i * 4 + 2] = l.direction.z;
        spot[i * 4 + 3] = l.spotCos;
        range[i * 4 + 0] = l.range;
        // A layer without a matrix from DrawShadows counts as unshadowed, marked by -1 as 0 is a
        // real layer.
        const bool shadowed = l.shadowLayer >= 0 && l.shadowLayer < shadowMatrixCount_;
        shadow[i * 4 + 0] = shadowed ? static_cast<float>(l.shadowLayer) : -1.0f;
        shadow[i * 4 + 1] = l.type == 0 ? 1.0f : 0.0f;
        shadow[i * 4 + 2] = l.shadowNormalOffset;
        // One shadow texel as a fraction of the map's width: 1/1024 for a map of 1024.
        shadow[i * 4 + 3] = 1.0f / static_cast<float>(std::max(1, shadowSize_));
    }
    // Unused slots are filled with zeros, and 0 would name the first shadow layer, so they are
    // marked as unshadowed too.
    for (int i = item.lightCount; i < 4; ++i) shadow[i * 4] = -1.0f;
    glUniform1i(u.lightCount, item.lightCount);
    if (u.lightPosition >= 0) glUniform4fv(u.lightPosition, 4, position);
    if (u.lightColor >= 0) glUniform4fv(u.lightColor, 4, color);
    if (u.lightSpot >= 0) glUniform4fv(u.lightSpot, 4, spot);
    if (u.lightRange >= 0) glUniform4fv(u.lightRange, 4, range);
    if (u.lightShadow >= 0) glUniform4fv(u.lightShadow, 4, shadow);
}

// A shader without a usable program is replaced by the error shader, which is always taken
// unskinned and from its first pass. The result is null when that fails too, so callers have to
// check it.
GlProgram* GlBackend::ProgramFor(const Shader* shader, int pass, const Material* material,
                                 bool skinned) {
    GlProgram* p = shader ? programs_->Get(*shader, pass, material, skinned) : nullptr;
    if (!p && errorShader_ && shader != errorShader_.get())
        p = programs_->Get(*errorShader_, 0, nullptr);
    return p;
}

// Draws one item of a view: picks the program, brings view, material and state up to date, sends
// what belongs to the object and issues the call. The uniforms are sent after UseProgram because
// glUniform writes to the program in use.
void GlBackend::Draw(const ViewData& view, const DrawItem& item) {
    const Shader* shader = item.material->GetShader().get();
    GlProgram* p = ProgramFor(shader, 0, item.material, item.boneCount > 0);
    if (!p) return;
    const bool fallback = !shader || shader->broken;
    // The blend, depth and culling settings have to come from the shader that really draws, not
    // from the one it replaces.
    const Shader& used = fallback ? *errorShader_ : *shader;
    bool uploaded = false;
    const GlMesh* mesh = resources_->MeshFor(*item.mesh, &uploaded);
    if (uploaded) boundVao_ = 0;  // the upload bound its vertex array behind our back
    UseProgram(p);
    SetViewUniforms(*p, view);
    const Material* material = fallback ? nullptr : item.material;
    // A null material would match the null that UseProgram leaves behind, so it is let through
    // explicitly and the textures still get bound.
    if (material != currentMaterial_ || !material) {
        currentMaterial_ = material;
        ++stats_->materialBinds;
        ++stats_->stateChanges;
        SetMaterial(*p, material, nullptr);
    }
    BindVertexArray(mesh->vao);
    DrawState s;
    s.blend = used.Blend();
    s.depthWrite = used.ZWrite();
    s.depthFunc = used.ZTest();
    s.depthTest = true;
    s.cull = used.Cull();
    s.mirrored = glm::determinant(glm::mat3(item.model)) < 0;
    Apply(s);
    if (p->engine.objectToWorld >= 0)
        glUniformMatrix4fv(p->engine.objectToWorld, 1, GL_FALSE, glm::value_ptr(item.model));
    if (p->engine.normalMatrix >= 0) {
        // Keeps normals at right angles to the surface under uneven scale: scale (2, 1, 1) halves
        // their x where the model matrix would double it.
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
        glUniformMatrix3fv(p->engine.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    }
    if (p->engine.uvScaleWithObject >= 0)
        glUniform1f(p->engine.uvScaleWithObject, item.mesh->scaleUVsWithObject ? 1.0f : 0.0f);
    if (item.boneCount > 0 && p->engine.bones >= 0)
        glUniform4fv(p->engine.bones, item.boneCount * 3, glm::value_ptr(item.boneRows[0]));
    if (view.lights) SetLights(*p, item, *view.lights);
    // A run of the mesh's triangles (one of its materials), or all of them.
    const GLsizei available =
        mesh->indexCount - static_cast<GLsizei>(std::min<uint32_t>(
                               item.firstIndex, static_cast<uint32_t>(mesh->indexCount)));
    // A count of 0 stands for the rest of the mesh, and a run is cut at its end. With 300 indices,
    // a run of 90 from 240 draws 60, and one from 400 has 0 available and is skipped below.
    const GLsizei count =
        item.indexCount ? std::min(static_cast<GLsizei>(item.indexCount), available) : available;
    if (count <= 0) return;
    // GL takes the start as a byte offset into the index buffer: index 240 is byte 960.
    glDrawElements(
        GL_TRIANGLES, count, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<uintptr_t>(item.firstIndex) * sizeof(uint32_t)));
    ++stats_->drawCalls;
    stats_->triangles += count / 3;
}

// Draws one camera's picture into its target or the screen's scene: shadows first, then the clear,
// the items in list order and, for a multisampled target, the resolve. The order of the items is
// kept, as transparent ones depend on it.
void GlBackend::DrawView(const ViewData& view) {
    DrawShadows(view);
    GlRenderTarget* target = view.target ? resources_->TargetFor(*view.target) : nullptr;
    GLuint framebuffer = screen_->SceneFramebuffer();
    int width = screen_->Width(), height = screen_->Height();
    if (target) {
        // Multisampled targets are drawn in their own framebuffer and copied to the plain one at
        // the end of the view.
        framebuffer = target->samples > 1 ? target->msaaFramebuffer : target->framebuffer;
        width = target->width;
        height = target->height;
    } else {
        screen_->MarkDrawn();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Size is limited by what is left after the origin, so rounding both up cannot pass the edge:
    // half of 1281 pixels from 640.5 gives x = 641 and a width of 641, cut to 640.
    const int x = std::clamp(static_cast<int>(std::lround(view.viewport.x)), 0, width);
    const int y = std::clamp(static_cast<int>(std::lround(view.viewport.y)), 0, height);
    const int w = std::clamp(static_cast<int>(std::lround(view.viewport.z)), 0, width - x);
    const int h = std::clamp(static_cast<int>(std::lround(view.viewport.w)), 0, height - y);
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    GLbitfield clear = 0;
    if (view.clearColor) {
        glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (view.clearDepth) {
        // The last draw may have left depth writes off, and glClear would then leave the old
        // depths in place.
        if (!state_.depthWrite) {
            glDepthMask(GL_TRUE);
            state_.depthWrite = true;
        }
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) {
        // glClear ignores the viewport. Without the scissor, a camera that covers part of the
        // target would wipe the others' pictures.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glClear(clear);
        glDisable(GL_SCISSOR_TEST);
    }
    // A new stamp makes each program take this view's values at its first draw.
    ++viewStamp_;
    if (view.items) {
        for (const DrawItem& item : *view.items) Draw(view, item);
    }
    // Averages the samples into the texture that others read. A multisample resolve needs equal
    // source and destination sizes; depth is not copied.
    if (target && target->samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target->msaaFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->framebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screen_->SceneFramebuffer());
}

// Draws source over the whole destination, or over the screen's scene when destination is null,
// through the material's shader or else the plain copy. There is no error shader here: if the pass
// has no program, nothing is drawn.
void GlBackend::Blit(const Texture* source, RenderTexture* destination, const Material* material,
                     int pass) {
    const Shader* shader =
        material && material->GetShader() ? material->GetShader().get() : blitShader_.get();
    GlProgram* p = shader ? programs_->Get(*shader, pass, material) : nullptr;
    if (!p) return;
    int width = screen_->Width(), height = screen_->Height();
    if (destination) {
        GlRenderTarget* target = resources_->TargetFor(*destination);
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        width = target->width;
        height = target->height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screen_->SceneFramebuffer());
        screen_->MarkDrawn();
    }
    glViewport(0, 0, width, height);
    bool uploaded = false;
    const GlMesh* quad = resources_->MeshFor(*blitQuad_, &uploaded);
    if (uploaded) boundVao_ = 0;
    UseProgram(p);
    currentMaterial_ = nullptr;  // the source replaced its main texture
    ++stats_->materialBinds;
    ++stats_->stateChanges;
    SetMaterial(*p, material, source ? source : nullptr);
    // Forgets the material so that its values are sent in full the next time this program gets
    // one.
    p->materialId = 0;
    if (p->engine.time >= 0) glUniform4f(p->engine.time, 0, 0, 0, 0);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (p->engine.screenParams >= 0)
        glUniform4f(p->engine.screenParams, w, h, 1 + 1 / w, 1 + 1 / h);
    // Time and screen size were just overwritten for this copy, so a view that uses the same
    // program has to send its own again.
    p->viewStamp = 0;
    BindVertexArray(quad->vao);
    DrawState s;
    s.blend = shader->Blend();
    // The quad has to cover the target whatever depths are stored there, and must not leave its
    // own behind.
    s.depthTest = false;
    s.depthWrite = false;
    s.cull = CullMode::Off;
    Apply(s);
    glDrawElements(GL_TRIANGLES, quad->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_->drawCalls;
    glBindFramebuffer(GL_FRAMEBUFFER, screen_->SceneFramebuffer());
}

// Draws the 2D list over the finished scene. The resolve comes first, so the overlay goes straight
// onto the resolved picture; it happens even when the list is empty.
void GlBackend::DrawOverlay(const ScreenDrawList& list) {
    screen_->Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, screen_->Framebuffer());
    if (list.Commands().empty()) return;
    GlProgram* p = programs_->Get(*overlayShader_, 0, nullptr);
    if (!p) return;
    glViewport(0, 0, screen_->Width(), screen_->Height());
    UseProgram(p);
    // The overlay's positions are scaled by this size in place of a camera matrix, so
    // SetViewUniforms is not used here.
    const GLint screen = p->Location("hm_OverlaySize");
    if (screen >= 0)
        glUniform2f(screen, static_cast<float>(screen_->Width()),
                    static_cast<float>(screen_->Height()));
    const GLint sampler = p->Location("_MainTex");
    if (sampler >= 0) glUniform1i(sampler, 0);
    // Bound before the index upload below, which goes to the index buffer recorded in this vertex
    // array. The vertex buffer is not recorded as the current one, so it is bound by hand.
    BindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVertices_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(ScreenVertex)),
                 list.Vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
                 list.Indices().data(), GL_STREAM_DRAW);
    DrawState s;
    s.blend = BlendMode::Alpha;
    // Without a depth test the commands cover each other in list order, the later ones on top.
    s.depthTest = false;
    s.depthWrite = false;
    s.cull = CullMode::Off;
    Apply(s);
    for (const ScreenDrawCommand& c : list.Commands()) {
        if (c.indexCount == 0) continue;
        // A negative width or height means no clipping, while a size of 0 clips everything away.
        const bool clipped = c.clip.z >= 0 && c.clip.w >= 0;
        if (clipped) {
            // Clip rectangles count from the top; GL's scissor from the bottom.
            const int x = static_cast<int>(std::floor(c.clip.x));
            const int y = static_cast<int>(
                std::floor(static_cast<float>(screen_->Height()) - c.clip.y - c.clip.w));
            // On a screen 720 high, a rectangle 50 high that starts 100 from the top gets y = 720
            // - 100 - 50 = 570. The origin is rounded down and the size up.
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, static_cast<GLsizei>(std::ceil(c.clip.z)),
                      static_cast<GLsizei>(std::ceil(c.clip.w)));
        }
        BindTexture(0, resources_->TextureName(c.texture));
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
        // Turned off after each clipped command, so the next one is not cut by its rectangle and
        // later clears reach the whole target.
        if (clipped) glDisable(GL_SCISSOR_TEST);
        ++stats_->drawCalls;
    }
}

bool GlBackend::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
    return screen_->Read(rgba, width, height);
}

void GlBackend::Present() {
    // Needed for a frame that had no overlay, where nothing has resolved the scene yet.
    screen_->Resolve();
    // A hidden surface has nothing to show, so the commands are only pushed on to the driver.
    if (!surface_.IsHidden())
        surface_.SwapBuffers();
    else
        glFlush();
    // The caller's statistics may be gone after the frame; drawing done before the next BeginFrame
    // counts into the backend's own copy.
    stats_ = &scratchStats_;
}

}  // namespace hm
