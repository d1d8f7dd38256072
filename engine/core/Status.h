#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hm {

// The outcome of reading, writing or starting something: fine, or every error found, each
// one line that already names its file and place ("file: place: field: what is wrong").
// Readers report all they find rather than stop at the first.
class Status {
public:
    Status() = default;
    static Status Failure(std::string error) {
        Status s;
        s.Add(std::move(error));
        return s;
    }

    bool Ok() const { return errors_.empty(); }
    explicit operator bool() const { return Ok(); }

    void Add(std::string error) { errors_.push_back(std::move(error)); }
    void Add(const Status& other) {
        errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
    }
    const std::vector<std::string>& Errors() const { return errors_; }
    size_t Count() const { return errors_.size(); }
    // Every error in one line, "; " between them (empty when fine).
    std::string Text() const;

private:
    std::vector<std::string> errors_;
};

// A value, or the errors that kept it from being made.
template <class T>
struct Result {
    T value{};
    Status status;

    bool Ok() const { return status.Ok(); }
    explicit operator bool() const { return Ok(); }
};

}  // namespace hm
