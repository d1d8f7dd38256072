#include "engine/render/GlSurface.h"

namespace hm {
namespace {

HiddenSurfaceFactory& Factory() {
    static HiddenSurfaceFactory factory;
    return factory;
}

}  // namespace

void RegisterHiddenSurfaceFactory(HiddenSurfaceFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<GlSurface> CreateHiddenSurface(int width, int height, std::string& error) {
    if (!Factory()) {
        error = "this build has no window back end to make a GL context";
        return nullptr;
    }
    return Factory()(width, height, error);
}

}  // namespace hm
