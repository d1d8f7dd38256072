#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace hm::test {

// The layer table of docs/engine/layers.md: each folder of the tree, the libraries built
// from it and the folders it uses. Check reads the includes of a source tree against it.
class LayerTable {
public:
    struct Row {
        std::string folder;
        std::vector<std::string> libraries;
        std::vector<std::string> uses;
    };

    // Reads the table's rows from the document's text: a row's cells name folders and
    // libraries in backticks. Mistakes (unknown folders, cycles) go to `errors`.
    static LayerTable Parse(const std::string& markdown, std::vector<std::string>& errors);

    const std::vector<Row>& Rows() const { return rows_; }
    // The folders `folder` may include besides its own: what it uses, and what they may.
    std::set<std::string> Below(const std::string& folder) const;
    // The folder of the table a repository path lies in (the longest match), or "".
    std::string FolderOf(const std::string& path) const;

    // Every include of the C++ files under the table's top folders in `root` that the table
    // does not allow, as "file:line: ..." messages; files outside every folder are reported.
    std::vector<std::string> Check(const std::filesystem::path& root) const;

private:
    std::vector<Row> rows_;
    std::map<std::string, std::set<std::string>> below_;
};

}  // namespace hm::test
