/*
 * Forwards full-screen draws to the render system's back end; the shared_ptr overload only unwraps
 * its arguments and takes the same path, so an empty destination still means the screen.
 */
#include "engine/render/Graphics.h"

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace hm {

void Graphics::Blit(const Texture* source, RenderTexture* destination, const Material* material,
                    int pass) {
    system_.Backend().Blit(source, destination, material, pass);
}

void Graphics::Blit(const std::shared_ptr<Texture>& source,
                    const std::shared_ptr<RenderTexture>& destination, const Material* material,
                    int pass) {
    Blit(source.get(), destination.get(), material, pass);
}

}  // namespace hm
