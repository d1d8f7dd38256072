/*
 * Keeps one process-wide factory for hidden surfaces and calls it on request, or returns a failure
 * when none was registered.
 */
#include "engine/render/GlSurface.h"

namespace hm {
namespace {

// Made at first use, so registration works from a static initialiser.
HiddenSurfaceFactory& Factory() {
    static HiddenSurfaceFactory factory;
    return factory;
}

}  // namespace

void RegisterHiddenSurfaceFactory(HiddenSurfaceFactory factory) {
    Factory() = std::move(factory);
}

Result<std::unique_ptr<GlSurface>> CreateHiddenSurface(int width, int height) {
    if (!Factory())
        return {nullptr, Status::Failure("this build has no window back end to make a GL context")};
    return Factory()(width, height);
}

}  // namespace hm
