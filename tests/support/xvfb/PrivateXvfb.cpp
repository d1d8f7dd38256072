#include "support/xvfb/PrivateXvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace hm::test {
namespace {

pid_t serverPid = 0;

// Xvfb can miss a SIGTERM that lands just before it goes to sleep waiting for clients, and
// then sleeps for minutes; so ask again every 50 ms, and after two seconds insist.
void StopServer(pid_t pid) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        kill(pid, SIGTERM);
        for (int check = 0; check < 5; ++check) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return;
            usleep(10000);
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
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

}  // namespace

bool StartPrivateXvfb(std::string& reason) {
    if (serverPid > 0) return true;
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
        close(fds[0]);
        close(fds[1]);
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
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        StopServer(pid);
        reason = "Xvfb did not start";
        return false;
    }
    serverPid = pid;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    // Tests run many GL programs at once. The software renderer starts a thread per core
    // for each and waits for all of them every frame, which, oversubscribed, stalls each
    // frame on the slowest: two threads each keep the whole run faster.
    setenv("LP_NUM_THREADS", "2", 0);
    return true;
}

void StopPrivateXvfb() {
    if (serverPid > 0) {
        StopServer(serverPid);
        serverPid = 0;
    }
}

}  // namespace hm::test
