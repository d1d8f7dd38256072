#pragma once
#include <filesystem>
#include <string>

namespace hm {

// An advisory lock on a folder, held while this object lives: a second holder (another
// game on the same player's folder) is refused at once rather than made to wait. The lock
// is on the folder itself (no file is left in it), and the system drops it when the
// process ends, however it ends.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False, with the reason, when another holder has the folder or it cannot be opened.
    bool Acquire(const std::filesystem::path& folder, std::string& error);
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace hm
