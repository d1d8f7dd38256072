/*
 * Gives each process one scratch folder and writes inputs into it, for readers that need a path.
 */
#include "fuzz/FuzzInput.h"

#include <fstream>

#include <unistd.h>

namespace hm::fuzz {

std::filesystem::path ScratchFolder() {
    static const std::filesystem::path folder = [] {
        const char* shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        // The process id keeps fuzzers running side by side out of each other's files.
        auto dir = base / ("hm-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return folder;
}

std::filesystem::path WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
    const auto path = ScratchFolder() / name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the data is written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace hm::fuzz
