/*
 * Holds an exclusive flock through an open descriptor of the folder itself, kept in fd_ from a
 * successful Acquire until destruction.
 */
#include "engine/data/FolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace hm {

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

bool FolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    if (fd_ >= 0) return true;
    // O_CLOEXEC stops a program started by exec from inheriting the descriptor and keeping the
    // lock after this object is gone.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The message is built before close, which may overwrite errno.
        error = errno == EWOULDBLOCK ? "another game is running with the folder " + folder.string()
                                     : folder.string() + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

}  // namespace hm
