#include "support/engine/Display.h"

#include <dlfcn.h>
#include <glob.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/render/GlSurface.h"
#include "support/xvfb/PrivateXvfb.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace hm::test {
namespace {

// Keeps Mesa's software drivers loaded for the whole process. The GL libraries unload
// them when the last context closes; the sanitizer build's leak report at exit could then
// not tell whose the driver's own allocations are, and would blame the tests.
void PinSoftwareGlDrivers() {
    glob_t found{};
    if (glob("/usr/lib/*/dri/*swrast_dri.so", 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i)
            dlopen(found.gl_pathv[i], RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
    globfree(&found);
}

}  // namespace

bool EnsureDisplay(std::string& reason) {
    static std::mutex mutex;
    static bool done = false, ok = false;
    static std::string why;
    std::lock_guard lock(mutex);
    if (!done) {
        done = true;
#if defined(__SANITIZE_ADDRESS__)
        // The leak check runs now, before the GL driver and X start their threads: at exit
        // the checker's thread-stopping tracer crashes on them (signal 11) and fails the
        // test. Run once, the check is not repeated at exit.
        __lsan_do_leak_check();
#endif
        PinSoftwareGlDrivers();
        const char* display = std::getenv("DISPLAY");
        ok = (display && *display) || StartPrivateXvfb(why);
        if (ok) std::atexit(StopPrivateXvfb);
    }
    reason = why;
    return ok;
}

std::unique_ptr<GlSurface> MakeHiddenGlSurface(int width, int height, std::string& reason) {
    if (!EnsureDisplay(reason)) return nullptr;
    Result<std::unique_ptr<GlSurface>> surface = CreateHiddenSurface(width, height);
    if (!surface.value)
        reason = "no OpenGL 3.3 context on display " + std::string(std::getenv("DISPLAY")) + ": " +
                 surface.status.Text();
    return std::move(surface.value);
}

}  // namespace hm::test

// LeakSanitizer (the sanitizer build of the tests): the GL driver, X and SDL keep some
// allocations for the life of the process on purpose.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n"
           "leak:libxcb\n"
           "leak:libSDL2\n"
           "leak:libdbus\n";
}
