#pragma once
#include <memory>

namespace hm {

class Material;
class RenderSystem;
class RenderTexture;
class Texture;

// Full-screen passes, for post-processing from OnPostRender; a world service of the
// renderer. On the null renderer every call does nothing.
class Graphics {
public:
    explicit Graphics(RenderSystem& system) : system_(system) {}

    // Draws `source` over the whole of `destination` (null: the screen) through pass `pass`
    // of the material's shader, with the source bound as "_MainTex" (and its size in
    // "_MainTex_TexelSize" = 1/width, 1/height, width, height). Without a material, a copy.
    void Blit(const Texture* source, RenderTexture* destination, const Material* material = nullptr,
              int pass = 0);
    void Blit(const std::shared_ptr<Texture>& source,
              const std::shared_ptr<RenderTexture>& destination, const Material* material = nullptr,
              int pass = 0);

private:
    RenderSystem& system_;
};

}  // namespace hm
