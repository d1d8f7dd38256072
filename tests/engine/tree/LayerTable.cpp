/*
 * Turns a Markdown table of folders into layering rules and holds the includes of a source tree
 * against them. Parse collects the rows, then works out for each folder everything it can reach
 * through its uses, reporting unknown folders and cycles as it goes. Check walks the top folders
 * on disk, maps each file and each include target to its longest matching folder, and reports a
 * target that is neither in the file's own folder nor below it. Check relies on the sets built by
 * Parse, so a table made any other way allows nothing below a folder.
 */
#include "tests/engine/tree/LayerTable.h"

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace hm::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    // Drops the leading bar, so the line must not be empty. A closing bar adds no cell: "| a | b |
    // |" gives three, the last a single space, and a row without uses still counts as complete.
    std::istringstream in(line.substr(1));
    while (std::getline(in, cell, '|')) cells.push_back(cell);
    return cells;
}

std::vector<std::string> Quoted(const std::string& cell) {
    std::vector<std::string> names;
    static const std::regex name("`([^`]+)`");
    for (std::sregex_iterator it(cell.begin(), cell.end(), name), end; it != end; ++it) {
        // Takes the text between the backticks, so commas and words around the names do not matter
        // and a cell without any gives an empty list.
        names.push_back((*it)[1]);
    }
    return names;
}

bool IsSource(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

std::string TopOf(const std::string& path) {
    // A path without a slash is returned whole, because substr accepts npos as a length.
    return path.substr(0, path.find('/'));
}

}  // namespace

LayerTable LayerTable::Parse(const std::string& markdown, std::vector<std::string>& errors) {
    LayerTable table;
    std::istringstream in(markdown);
    std::string line;
    while (std::getline(in, line)) {
        // A table line must have its bar in the first column; an indented row is passed over.
        if (line.empty() || line.front() != '|') continue;
        const std::vector<std::string> cells = Cells(line);
        if (cells.size() < 3) continue;
        const std::vector<std::string> folder = Quoted(cells[0]);
        if (folder.empty()) continue;  // the heading and its rule
        table.rows_.push_back({folder.front(), Quoted(cells[1]), Quoted(cells[2])});
    }
    std::map<std::string, const Row*> byFolder;
    // The pointers stay good because rows_ no longer grows. If a folder has two rows, the later
    // one is found by name.
    for (const Row& row : table.rows_) byFolder[row.folder] = &row;
    for (const Row& row : table.rows_) {
        for (const std::string& use : row.uses) {
            if (!byFolder.count(use)) {
                errors.push_back("`" + row.folder + "` uses `" + use + "`, which has no row");
            }
        }
    }
    for (const Row& row : table.rows_) {
        std::set<std::string>& below = table.below_[row.folder];
        std::function<void(const Row&)> visit = [&](const Row& from) {
            for (const std::string& use : from.uses) {
                auto it = byFolder.find(use);
                // A use that has no row was reported above and is left out. Stopping at names
                // already in the set is what ends the recursion when there is a cycle.
                if (it == byFolder.end() || !below.insert(use).second) continue;
                visit(*it->second);
            }
        };
        visit(row);
        // The walk does not add its starting folder, so finding it means that some path led back.
        // With a using b and b using a, the set for a becomes {b, a}.
        if (below.count(row.folder)) {
            errors.push_back("`" + row.folder + "` lies below itself: the table has a cycle");
        }
    }
    return table;
}

std::set<std::string> LayerTable::Below(const std::string& folder) const {
    auto it = below_.find(folder);
    return it == below_.end() ? std::set<std::string>{} : it->second;
}

std::string LayerTable::FolderOf(const std::string& path) const {
    std::string best;
    for (const Row& row : rows_) {
        const std::string& f = row.folder;
        // The slash after the folder is required, so "engine/corelib/x.h" does not match
        // "engine/core". Among nested folders the longest wins, whatever the row order.
        if (path.size() > f.size() && path.compare(0, f.size(), f) == 0 && path[f.size()] == '/' &&
            f.size() > best.size()) {
            best = f;
        }
    }
    return best;
}

std::vector<std::string> LayerTable::Check(const fs::path& root) const {
    std::vector<std::string> problems;
    std::set<std::string> tops;
    // A set, so that "engine" is walked once however many rows lie under it.
    for (const Row& row : rows_) tops.insert(TopOf(row.folder));
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> files;
    for (const std::string& top : tops) {
        std::error_code ec;
        // The error code replaces exceptions: a top folder that does not exist is skipped, and an
        // error on the way ends the walk of that folder.
        for (auto it = fs::recursive_directory_iterator(root / top, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file() && IsSource(it->path())) {
                // Relative paths with forward slashes, the form in which the table names its
                // folders.
                files.push_back(it->path().lexically_relative(root).generic_string());
            }
        }
    }
    // Directory order is unspecified; sorting keeps the messages in the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        const std::string from = FolderOf(file);
        if (from.empty()) {
            problems.push_back(file + ": in no folder of the layer table");
            continue;
        }
        const std::set<std::string> below = Below(from);
        std::ifstream in(root / file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            // Folds any ".." so that a detour through another folder cannot hide where the target
            // lies.
            std::string target = fs::path(m[2].str()).lexically_normal().generic_string();
            if (m[1] == "\"") {
                // A quoted include is looked up beside its file first.
                const fs::path beside =
                    (fs::path(file).parent_path() / m[2].str()).lexically_normal();
                std::error_code ec;
                // From engine/render/A.cpp, "../platform/Platform.h" becomes
                // engine/platform/Platform.h. If no such file exists, the path is taken from the
                // root as written.
                if (fs::is_regular_file(root / beside, ec)) target = beside.generic_string();
            }
            std::error_code ec;
            // Only the first part has to be a directory in the tree. A path under a folder without
            // a row, such as tests/, therefore goes on and is reported below.
            if (!fs::is_directory(root / TopOf(target), ec)) continue;  // not ours: <vector>
            const std::string to = FolderOf(target);
            const std::string where = file + ":" + std::to_string(number) + ": ";
            if (to.empty()) {
                problems.push_back(where + from + " may not include " + target +
                                   ", which is in no layer");
            } else if (to != from && !below.count(to)) {
                problems.push_back(where + from + " may not include " + target + " (" + to +
                                   " is not below " + from + ")");
            }
        }
    }
    return problems;
}

}  // namespace hm::test
