// Internal to the desktop folder: the resource script's tokens after preprocessing (includes
// read, conditional blocks decided, #define names replaced), and the built-in constants that
// stand in for the system headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resource_script.h"

namespace desktop::rc {

struct Token {
  enum class Kind { Word, Number, String, Punct, End };
  Kind kind = Kind::End;
  std::string text;         // a word as written, a string's value, a punctuation character
  std::int64_t number = 0;  // Number tokens
  int file = 0;             // index into Preprocessed::files
  int line = 0;
};

struct Preprocessed {
  std::vector<Token> tokens;  // ends with one End token
  std::vector<std::string> files;
  std::optional<ResourceScriptError> error;
};

inline constexpr std::size_t kMaxScriptBytes = 4u << 20;
inline constexpr int kMaxIncludeDepth = 8;

Preprocessed Preprocess(std::string_view text, const std::string& fileName,
                        const ResourceIncludeReader& readInclude);

// The value of a built-in name (window, dialog and control styles, virtual keys, IDOK ...).
std::optional<std::int64_t> BuiltinConstant(std::string_view name);

// Upper-case copy (ASCII), for keyword comparisons.
std::string Upper(std::string_view text);

}  // namespace desktop::rc
