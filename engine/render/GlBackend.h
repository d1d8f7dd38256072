#pragma once
#include <memory>
#include <vector>

#include "engine/render/GlObjects.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Shader.h"

namespace hm {

class GlProgramCache;
class GlResourceCache;
class GlSurface;

// Draws through OpenGL 3.3 core. The screen is the surface's own framebuffer, or, on a
// hidden surface, a framebuffer object of its size; with anti-aliasing the 3D view goes
// into a multisampled framebuffer first and is resolved before the overlay is drawn.
// Bound state is remembered so that only changes reach GL, and every change is counted.
class GlBackend : public RenderBackend {
public:
    explicit GlBackend(GlSurface& surface);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    bool Init(std::string& error);

    bool IsNull() const override { return false; }
    Vec2 ScreenSize() const override;
    void BeginFrame(int antiAliasing, RenderStats& stats) override;
    void DrawView(const ViewData& view) override;
    void Blit(const Texture* source, RenderTexture* destination, const Material* material,
              int pass) override;
    void DrawOverlay(const ScreenDrawList& list) override;
    bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void Present() override;

private:
    struct DrawState {
        BlendMode blend = BlendMode::Off;
        bool depthTest = true;
        bool depthWrite = true;
        DepthTest depthFunc = DepthTest::LessEqual;
        CullMode cull = CullMode::Back;
        bool mirrored = false;  // a negative scale turns the winding around
    };

    void MakeScreenTargets(int width, int height, int samples);
    void FreeScreenTargets();
    GLuint SceneFramebuffer() const {
        return msaaFramebuffer_ ? msaaFramebuffer_ : screenFramebuffer_;
    }
    void ResolveScreen();
    void ResetBindings();

    void UseProgram(GlProgram* program);
    void BindTexture(int unit, GLuint name);
    void BindVertexArray(GLuint vao);
    void Apply(const DrawState& state);
    void SetViewUniforms(GlProgram& program, const ViewData& view);
    // Sends the material's values (when the program does not hold them yet) and binds its
    // textures; `mainTexture` replaces its "_MainTex" (full-screen passes).
    void SetMaterial(GlProgram& program, const Material* material, const Texture* mainTexture);
    void SetLights(GlProgram& program, const DrawItem& item, const std::vector<LightData>& lights);
    void Draw(const ViewData& view, const DrawItem& item);
    GlProgram* ProgramFor(const Shader* shader, int pass, const Material* material);

    GlSurface& surface_;
    std::shared_ptr<GlContextToken> context_;
    std::unique_ptr<GlResourceCache> resources_;
    std::unique_ptr<GlProgramCache> programs_;
    RenderStats scratchStats_;
    RenderStats* stats_ = &scratchStats_;

    int screenWidth_ = 0, screenHeight_ = 0, screenSamples_ = 0;
    GLuint screenFramebuffer_ = 0;  // 0: the surface's own
    GLuint hiddenColor_ = 0, hiddenDepth_ = 0;
    GLuint msaaFramebuffer_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    bool resolved_ = true;

    GLuint boundProgram_ = 0;
    GlProgram* currentProgram_ = nullptr;
    const Material* currentMaterial_ = nullptr;
    GLuint boundVao_ = 0;
    GLuint boundTextures_[15] = {};
    DrawState state_;
    uint64_t viewStamp_ = 1;

    std::shared_ptr<Shader> errorShader_, blitShader_, overlayShader_;
    std::shared_ptr<Mesh> blitQuad_;
    GLuint overlayVao_ = 0, overlayVertices_ = 0, overlayIndices_ = 0;
};

}  // namespace hm
