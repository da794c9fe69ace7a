// Results of the form and project readers and editors: a value, or an error a person can read.
#pragma once

#include <string>
#include <utility>

#include "platform/base/result.h"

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
using Result = base::Result<T, Error>;

// Success, or an error.
using Status = base::Result<void, Error>;

}  // namespace forms
