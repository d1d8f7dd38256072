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

namespace {

// "line 12, column 5" for a byte offset into the text.
std::string LineAndColumn(const std::string& text, size_t offset) {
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
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the first '[' or '{' that opens a value deeper than kMaxJsonDepth, or npos.
// Counted over the raw text, before anything is built, so a deep file costs one pass and
// no stack; brackets inside strings do not count.
size_t FindTooDeep(const std::string& text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string::npos;
}

// Builds the document through the library's event interface so that every error it finds
// (bad syntax, invalid UTF-8, a number beyond the double range) arrives here with its
// place, instead of as one of several exception types thrown out of a reader.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Json& out) : dom_(out, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return dom_.number_float(v, s);
    }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(Json::string_t& k) { return dom_.key(k); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t byte, const std::string&, const Exception& e) {
        byte_ = byte;
        message_ = e.what();
        failed_ = true;
        return false;
    }

    bool Failed() const { return failed_; }
    size_t Byte() const { return byte_; }
    // The library's message without its "[json.exception.parse_error.101] parse error at
    // line 1, column 3: " prefix (the place is ours), and cut short: a 10,000-digit number
    // does not belong in a log line.
    std::string Message() const {
        std::string m = message_;
        if (const size_t bracket = m.find("] ");
            m.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
            m.erase(0, bracket + 2);
        if (m.rfind("parse error", 0) == 0) {
            if (const size_t colon = m.find(": "); colon != std::string::npos)
                m.erase(0, colon + 2);
        }
        constexpr size_t kLongest = 160;
        if (m.size() > kLongest) m = m.substr(0, kLongest) + "...";
        // The token it quotes may be the file's broken bytes: the message stays UTF-8.
        std::string clean;
        for (const char c : m) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                clean += c;
            } else {
                static const char kHex[] = "0123456789ABCDEF";
                clean += std::string("<x") + kHex[byte >> 4] + kHex[byte & 15] + ">";
            }
        }
        return clean;
    }

private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    size_t byte_ = 0;
    std::string message_;
    bool failed_ = false;
};

}  // namespace

Result<Json> ParseJsonText(const std::string& text) {
    Result<Json> result;
    if (const size_t deep = FindTooDeep(text); deep != std::string::npos) {
        result.status.Add(LineAndColumn(text, deep) + ": nested deeper than " +
                          std::to_string(kMaxJsonDepth) + " levels");
        return result;
    }
    DocumentBuilder builder(result.value);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &builder) && !builder.Failed();
    } catch (const std::exception& e) {
        // Nothing of the library should throw through the event interface; if a version
        // does, it is still one error of this file, not the end of the game.
        result.value = Json();
        result.status.Add(std::string("cannot be read as JSON: ") + e.what());
        return result;
    }
    if (!ok) {
        const size_t byte = builder.Byte();
        result.value = Json();
        result.status.Add(LineAndColumn(text, byte == 0 ? 0 : byte - 1) + ": " +
                          (builder.Failed() ? builder.Message() : std::string("not JSON")));
    }
    return result;
}

Result<Json> ReadJsonFile(const std::filesystem::path& file) {
    std::string text;
    if (!ReadTextFile(file, text)) return {Json(), Status::Failure("cannot be read")};
    return ParseJsonText(text);
}

bool ReadJsonFile(const std::filesystem::path& file, Json& out, LoadContext& ctx) {
    Result<Json> read = ReadJsonFile(file);
    if (!read) {
        ctx.Error(read.status.Text());
        return false;
    }
    out = std::move(read.value);
    return true;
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

Status WriteFileAtomically(const std::filesystem::path& file, const std::string& text) {
    // Temp file, flush to the disk, rename over the old one, flush the folder: a crash at
    // any instant leaves either the old file or the new one, whole, under `file`.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Status::Failure(temp.string() + ": " + std::strerror(errno));
    std::string error;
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
        return Status::Failure(error);
    }
    if (!SyncFolder(file.parent_path(), error)) return Status::Failure(error);
    return {};
}

}  // namespace hm
