// hm_x_input <input file> <recording> <program> [arguments...]
// Runs the program on the X display in DISPLAY and plays the input file into the X server
// as a person's keyboard and mouse (the XTEST extension). Each step waits until the game's
// own clock has reached its time, read from the frame lines of the recording the program
// writes (--record), so that a busy machine that loads slowly still gets its input in
// the same moments of the game; between frames the steps fall where the wall clock puts
// them. Exits with the program's status. For tests of what a window run records from real
// devices. The input file:
//   1.50 key e down     # an X key name
//   1.60 key e up
//   2.00 move 40 -5     # relative pointer motion in pixels
//   2.10 button 1 down
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Step {
    double time = 0;
    std::string what;
    std::string name;
    int a = 0, b = 0;
};

// libXtst without its development headers: the three calls, looked up at run time.
struct XTest {
    int (*key)(Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*button)(Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*motion)(Display*, int, int, unsigned long) = nullptr;

    bool Load(std::string& why) {
        void* lib = dlopen("libXtst.so.6", RTLD_NOW);
        if (!lib) {
            why = std::string("cannot load libXtst.so.6: ") + dlerror();
            return false;
        }
        key = reinterpret_cast<decltype(key)>(dlsym(lib, "XTestFakeKeyEvent"));
        button = reinterpret_cast<decltype(button)>(dlsym(lib, "XTestFakeButtonEvent"));
        motion = reinterpret_cast<decltype(motion)>(dlsym(lib, "XTestFakeRelativeMotionEvent"));
        if (!key || !button || !motion) why = "libXtst.so.6 lacks the XTEST calls";
        return key && button && motion;
    }
};

bool ReadSteps(const char* file, std::vector<Step>& steps, std::string& why) {
    std::ifstream in(file);
    if (!in) {
        why = std::string(file) + ": cannot be read";
        return false;
    }
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        Step s;
        if (!(words >> s.time)) continue;
        words >> s.what;
        bool ok = false;
        if (s.what == "key" || s.what == "button") {
            std::string state;
            ok = static_cast<bool>(words >> s.name >> state) && (state == "down" || state == "up");
            s.a = state == "down";
        } else if (s.what == "move") {
            ok = static_cast<bool>(words >> s.a >> s.b);
        }
        if (!ok) {
            why = std::string(file) + ":" + std::to_string(n) + ": cannot read '" + line + "'";
            return false;
        }
        steps.push_back(s);
    }
    return true;
}

// The time of the last frame line written so far to the recording ("0.517 frame 0.0166").
class GameClock {
public:
    explicit GameClock(const char* file) : file_(file) {}
    double Now() {
        std::ifstream in(file_);
        in.seekg(offset_);
        std::string line;
        while (std::getline(in, line)) {
            if (in.eof()) break;  // a line still being written
            offset_ += static_cast<std::streamoff>(line.size() + 1);
            std::istringstream words(line);
            double t = 0;
            std::string what;
            if (words >> t >> what && what == "frame") now_ = t;
        }
        return now_;
    }

private:
    std::string file_;
    std::streamoff offset_ = 0;
    double now_ = -1;
};

bool HasWindowNamed(Display* display, Window window, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, window, &title) && title) {
        const bool same = std::strcmp(title, name) == 0;
        XFree(title);
        if (same) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes) &&
                attributes.map_state == IsViewable)
                return true;
        }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i)
        found = HasWindowNamed(display, children[i], name);
    if (children) XFree(children);
    return found;
}

int StatusOf(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: hm_x_input <input file> <recording> <program> [arguments...]\n");
        return 2;
    }
    std::vector<Step> steps;
    std::string why;
    XTest xtest;
    // The game's windows come and go while the tree is searched for its main one: a window
    // gone between listing and asking is an X error that would otherwise end this program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* display = XOpenDisplay(nullptr);
    if (!display) why = "no X display (DISPLAY is not set or cannot be opened)";
    if (!display || !ReadSteps(argv[1], steps, why) || !xtest.Load(why)) {
        std::fprintf(stderr, "hm_x_input: %s\n", why.c_str());
        return 1;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "hm_x_input: cannot start %s: %s\n", argv[3], std::strerror(errno));
        return 1;
    }
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        execvp(argv[3], argv + 3);
        std::fprintf(stderr, "hm_x_input: cannot run %s: %s\n", argv[3], std::strerror(errno));
        _exit(127);
    }
    using Clock = std::chrono::steady_clock;
    // The program's window, within a minute; the program may also end first.
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    while (!HasWindowNamed(display, DefaultRootWindow(display), "Hollowmere")) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child || Clock::now() > giveUp) {
            std::fprintf(stderr, "hm_x_input: no window named Hollowmere appeared\n");
            kill(child, SIGTERM);
            StatusOf(child);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    GameClock game(argv[2]);
    for (const Step& s : steps) {
        while (game.Now() < s.time) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "hm_x_input: the program ended before its input\n");
                XCloseDisplay(display);
                return WIFEXITED(status) && WEXITSTATUS(status) ? WEXITSTATUS(status) : 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (s.what == "key") {
            const KeySym sym = XStringToKeysym(s.name.c_str());
            const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
            if (!code) {
                std::fprintf(stderr, "hm_x_input: no key '%s'\n", s.name.c_str());
                continue;
            }
            xtest.key(display, code, s.a ? True : False, 0);
        } else if (s.what == "button") {
            xtest.button(display, static_cast<unsigned>(std::stoi(s.name)), s.a ? True : False, 0);
        } else {
            xtest.motion(display, s.a, s.b, 0);
        }
        XFlush(display);
    }
    const int status = StatusOf(child);
    XCloseDisplay(display);
    return status;
}
