#pragma once
// The game as a process of its own, for the tests that start it as a player would: its
// standard error into a file, its end awaited with a limit (then it is killed, a hang).
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace hm::test {

class GameProcess {
public:
    struct Outcome {
        bool exited = false;
        int status = -1;
        int signal = 0;
        bool hung = false;
        std::string errors;  // its standard error
    };

    // The game's executable in this build tree.
    static std::filesystem::path Executable();

    GameProcess() = default;
    ~GameProcess();  // kills it if it still runs
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Starts the game with `args` (after the program name); standard output is dropped.
    bool Start(const std::vector<std::string>& args, const std::filesystem::path& errors);
    // Waits for the end, killing it after `limit` seconds.
    Outcome Wait(double limit);
    // Runs the game to its end: Start, then Wait.
    static Outcome Run(const std::vector<std::string>& args, const std::filesystem::path& errors,
                       double limit = 30);
    // Holds it where it is (SIGSTOP) and lets it go on (SIGCONT).
    void Pause();
    void Resume();
    // Ends it at once (SIGKILL) and waits for it.
    void Kill();

private:
    pid_t pid_ = -1;
    std::filesystem::path errors_;
};

}  // namespace hm::test
