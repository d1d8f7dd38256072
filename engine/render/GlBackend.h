#pragma once
#include <memory>
#include <vector>

#include "engine/render/GlObjects.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Shader.h"

namespace hm {

class GlProgramCache;
class GlResourceCache;
class GlScreen;
class GlSurface;

// Draws through OpenGL 3.3 core on a GlScreen. Bound state is remembered so that only changes reach
// GL, and every change is counted.
class GlBackend : public RenderBackend {
public:
    explicit GlBackend(GlSurface& surface);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    bool Init(ShaderLibrary& shaders, std::string& error);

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
    GlProgram* ProgramFor(const Shader* shader, int pass, const Material* material,
                          bool skinned = false);
    // Draws the view's shadow casters into the layers of the shadow maps and leaves them
    // bound on their unit for the lit shaders.
    void DrawShadows(const ViewData& view);
    void EnsureShadowMaps(int size, int layers);

    GlSurface& surface_;
    std::shared_ptr<GlContextToken> context_;
    std::unique_ptr<GlResourceCache> resources_;
    std::unique_ptr<GlProgramCache> programs_;
    RenderStats scratchStats_;
    RenderStats* stats_ = &scratchStats_;

    std::unique_ptr<GlScreen> screen_;

    GlProgram* currentProgram_ = nullptr;
    const Material* currentMaterial_ = nullptr;
    GLuint boundVao_ = 0;
    GLuint boundTextures_[15] = {};
    DrawState state_;
    uint64_t viewStamp_ = 1;

    std::shared_ptr<Shader> errorShader_, blitShader_, overlayShader_, shadowShader_;
    // Depth layers, compared on sampling (sampler2DArrayShadow); one layer of 1 texel
    // until a frame needs shadows.
    GLuint shadowMaps_ = 0, shadowFramebuffer_ = 0;
    int shadowSize_ = 0, shadowLayers_ = 0;
    // All the layers at once, so that the maps are made again only for another size; the
    // shadow cache (which keeps what each layer holds) then sees every view change.
    static constexpr int kShadowLayers = 24;
    float shadowMatrices_[kShadowLayers * 16] = {};
    int shadowMatrixCount_ = 0;
    std::shared_ptr<Mesh> blitQuad_;
    GLuint overlayVao_ = 0, overlayVertices_ = 0, overlayIndices_ = 0;
};

}  // namespace hm
