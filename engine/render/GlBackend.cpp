#include "engine/render/GlSurface.h"
#include "engine/render/RenderBackend.h"

namespace hm {

std::unique_ptr<RenderBackend> MakeGlBackend(GlSurface&, std::string& error) {
    error = "the GL back end is not in this build yet";
    return nullptr;
}

}  // namespace hm
