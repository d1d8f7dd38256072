/*
 * Runs the built game as a child process, sends its standard error to a file and reports how it
 * ended. Start spawns the child and remembers the file, Wait reaps the child and reads that file
 * back, and Run does both in turn. A positive pid_ marks a child not yet reaped; Wait and Kill
 * reset it to -1, so that no later signal hits an unrelated process that got the same number.
 */
#include "game/hardening/GameProcess.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hm::test {

std::filesystem::path GameProcess::Executable() {
    return HM_BINARY_DIR "/app/hollowmere";
}

GameProcess::~GameProcess() {
    Kill();
}

void GameProcess::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool GameProcess::Start(const std::vector<std::string>& args, const std::filesystem::path& errors) {
    errors_ = errors;
    std::vector<std::string> all = {Executable().string()};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers go into the strings of all, which must therefore be complete before this loop
    // and stay alive until posix_spawn returns.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) pid_ = -1;
    return spawned == 0;
}

GameProcess::Outcome GameProcess::Wait(double limit) {
    Outcome out;
    if (pid_ <= 0) return out;
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    // With WNOHANG, 0 means the child has not ended. A paused child counts as such too, so time
    // spent stopped uses up the limit.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(limit)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            out.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    out.exited = WIFEXITED(status);
    // An exit with 3 gives status 3 and signal 0; an end by SIGABRT gives status -1 and that
    // signal's number.
    out.status = out.exited ? WEXITSTATUS(status) : -1;
    out.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    std::ifstream in(errors_, std::ios::binary);
    out.errors.assign(std::istreambuf_iterator<char>(in), {});
    return out;
}

GameProcess::Outcome GameProcess::Run(const std::vector<std::string>& args,
                                      const std::filesystem::path& errors, double limit) {
    GameProcess game;
    if (!game.Start(args, errors)) return {};
    return game.Wait(limit);
}

void GameProcess::Pause() {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void GameProcess::Resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

}  // namespace hm::test
