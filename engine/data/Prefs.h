#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/data/FolderLock.h"

namespace hm {

// The preference store: ints, floats and strings by key, kept in one JSON file
// (prefs.json in the user's data folder). Save writes the whole file to a temporary
// file, fsyncs it, renames it over the old one and fsyncs the folder, so a crash or a
// power cut during a save leaves the old file or the new one, whole. A file that cannot be read is
// moved aside to prefs.json.bad-<timestamp>, reported once, and the store starts empty, so the next
// save never overwrites something it could not understand.
class Prefs {
public:
    Prefs() = default;  // in memory only, until Open
    // Reads the file if it exists. Returns false if it had to be moved aside. A value the
    // store cannot hold as it is (a whole number beyond an int, a number beyond a float)
    // makes the file unreadable too: it is kept, never rewritten. Sections other than
    // ints, floats and strings are kept as they are and written back by Save.
    // The folder is locked for this store: a second game on the same folder gets one
    // error and a store that does not write (ReadOnly, FolderTaken).
    bool Open(const std::filesystem::path& file);

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes to disk (nothing to do when no file was opened). Returns false and logs on failure.
    bool Save();

    const std::filesystem::path& File() const { return file_; }
    Json ToJson() const;
    // The name the unreadable file was moved to, if that happened. Names never repeat:
    // prefs.json.bad-<seconds>, then -2, -3... within the same second.
    const std::filesystem::path& SetAside() const { return setAside_; }
    // True when Save must not write: another game holds the folder, or an unreadable file
    // could not be set aside (a save would overwrite it). Said once, in the log, by Open.
    bool ReadOnly() const { return readOnly_; }
    // True when another game holds the store's folder: then nothing of this game is
    // written there, neither the store (with the saved games in it) nor the analytics
    // lines nor screenshots. Said once, in the log, by Open.
    bool FolderTaken() const { return folderTaken_; }
    // How many times Save has written the file (for the frame figures: a frame that saved
    // waited for the disk).
    uint64_t Writes() const { return writes_; }

private:
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    bool readOnly_ = false;
    bool folderTaken_ = false;
    uint64_t writes_ = 0;
    std::shared_ptr<FolderLock> lock_;
    Json otherSections_ = Json::object();
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace hm
