#include "support/engine/Display.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/render/GlSurface.h"

namespace hm::test {
namespace {

pid_t xvfbPid = 0;

void StopXvfb() {
    if (xvfbPid > 0) {
        kill(xvfbPid, SIGTERM);
        waitpid(xvfbPid, nullptr, 0);
        xvfbPid = 0;
    }
}

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// Starts Xvfb, which picks a free display itself and writes its number to a pipe once it
// accepts connections.
bool StartXvfb(std::string& reason) {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) {
        reason = "DISPLAY is not set and Xvfb is not installed";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        reason = "cannot make a pipe for Xvfb";
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        reason = "cannot start Xvfb";
        return false;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // no Xvfb outlives a test that crashed
        close(fds[0]);
        // Xvfb tries display numbers until one is free and says so for each taken one.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        reason = "Xvfb did not start";
        return false;
    }
    xvfbPid = pid;
    std::atexit(StopXvfb);
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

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
        PinSoftwareGlDrivers();
        const char* display = std::getenv("DISPLAY");
        ok = (display && *display) || StartXvfb(why);
    }
    reason = why;
    return ok;
}

std::unique_ptr<GlSurface> MakeHiddenGlSurface(int width, int height, std::string& reason) {
    if (!EnsureDisplay(reason)) return nullptr;
    std::string why;
    auto surface = CreateHiddenSurface(width, height, why);
    if (!surface)
        reason =
            "no OpenGL 3.3 context on display " + std::string(std::getenv("DISPLAY")) + ": " + why;
    return surface;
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
