#include "engine/data/JsonFile.h"

#include "engine/data/LoadContext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace hm {

bool ReadTextFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return static_cast<bool>(in) || in.eof();
}

bool ParseJsonText(const std::string& text, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find.
        const size_t offset = e.byte == 0 ? 0 : e.byte - 1;
        int line = 1;
        int column = 1;
        for (size_t i = 0; i < offset && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        if (const size_t colon = what.rfind(": "); colon != std::string::npos)
            what = what.substr(colon + 2);
        error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return false;
    }
}

bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(file, text)) {
        error = "cannot be read";
        return false;
    }
    return ParseJsonText(text, out, error);
}

bool ReadJsonFile(const std::filesystem::path& file, Json& out, LoadContext& ctx) {
    std::string error;
    if (ReadJsonFile(file, out, error)) return true;
    ctx.Error(error);
    return false;
}

namespace {

// Writes all of `text` to `fd`, retrying short and interrupted writes.
bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Makes the folder's entries (the rename) durable: without it a power cut can bring back
// the old name even though the new data reached the disk.
bool SyncFolder(const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = dir.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok) error = dir.string() + ": " + std::strerror(errno);
    ::close(fd);
    return ok;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text,
                         std::string& error) {
    // Temp file, flush to the disk, rename over the old one, flush the folder: a crash at
    // any instant leaves either the old file or the new one, whole, under `file`.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = temp.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (!ok) error = temp.string() + ": " + std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = temp.string() + ": " + std::strerror(errno);
    }
    if (ok && std::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = file.string() + ": " + std::strerror(errno);
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return SyncFolder(file.parent_path(), error);
}

}  // namespace hm
