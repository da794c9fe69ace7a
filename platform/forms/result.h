// Results of the form and project readers and editors: a value, or an error a person can read.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace forms {

// `line` is the 1-based line of the text the fault was found on, 0 when it concerns no line;
// `file` names the file when the text came from one.
struct Error {
  explicit Error(std::string text, int lineNumber = 0, std::string fileName = {})
      : message(std::move(text)), line(lineNumber), file(std::move(fileName)) {}

  std::string message;
  int line = 0;
  std::string file;

  // "DocMV.frm:12: message", "DocMV.frm: message", "line 12: message" or just the message.
  std::string ToString() const {
    std::string where = file;
    if (line > 0)
      where += file.empty() ? "line " + std::to_string(line) : ":" + std::to_string(line);
    return where.empty() ? message : where + ": " + message;
  }
};

template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT: implicit on purpose
  Result(Error error) : state_(std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const {
    assert(ok());
    return std::get<0>(state_);
  }
  const Error& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, Error> state_;
};

// Success, or an error.
class Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)) {}  // NOLINT

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const {
    assert(!ok());
    return *error_;
  }

 private:
  std::optional<Error> error_;
};

}  // namespace forms
