// hm_with_display <program> [arguments...]
// Runs the program with an X display: the one in DISPLAY, or else a private Xvfb that is
// stopped again when the program ends. Exits with the program's status (128 + signal when
// a signal ended it). Used by the scenario tests that take pictures.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/xvfb/PrivateXvfb.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: hm_with_display <program> [arguments...]\n");
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::string reason;
        if (!hm::test::StartPrivateXvfb(reason)) {
            std::fprintf(stderr, "hm_with_display: %s\n", reason.c_str());
            return 1;
        }
    }
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "hm_with_display: cannot start %s: %s\n", argv[1],
                     std::strerror(errno));
        hm::test::StopPrivateXvfb();
        return 1;
    }
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // a timed-out test takes its program with it
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "hm_with_display: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    hm::test::StopPrivateXvfb();
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
