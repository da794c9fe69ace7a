// Failures of title-file reading and writing, numbered as the runtime reports them to players
// (its error record's first field), so a caller can pass the number on unchanged.
#pragma once

#include <string>
#include <utility>

#include "platform/base/result.h"

namespace titlefile {

enum class TitleError : int {
  None = 0,
  ReadFailed = 2013,          // damaged or truncated content
  WrongTypeOrVersion = 2007,  // not a compiled title, or another format version
  InvalidValue = 2015,        // asked for something the title does not hold
  FileNotFound = 2023,
  CannotCreate = 2027,
  WriteFailed = 2028,
  CannotOpen = 2031,
};

struct TitleStatus {
  TitleError error = TitleError::None;
  std::string message;
  bool ok() const { return error == TitleError::None; }
  int number() const { return static_cast<int>(error); }
};

inline TitleStatus Failure(TitleError error, std::string message) {
  return {error, std::move(message)};
}

// A value or the reason there is none.
template <typename T>
using Outcome = base::Result<T, TitleStatus>;

}  // namespace titlefile
