/*
 * Keeps one window factory, empty until registered; a later registration replaces it. The
 * function-local static allows registering during static initialisation.
 */
#include "engine/host/Platform.h"

namespace hm {
namespace {

PlatformFactory& WindowFactory() {
    static PlatformFactory factory;
    return factory;
}

}  // namespace

void RegisterWindowPlatform(PlatformFactory factory) {
    WindowFactory() = std::move(factory);
}

PlatformFactory WindowPlatformFactory() {
    return WindowFactory();
}

}  // namespace hm
