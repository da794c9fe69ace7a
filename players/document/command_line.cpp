/*
 * Splits a command line into tokens, takes the screenshot switch off the argument list and builds
 * title driver names for arguments that contain a bracket. The pieces work on plain strings and
 * keep no state of their own; only the name builder calls the runtime, to get a driver number.
 */
#include "command_line.h"

#include "platform/mediaview/runtime/mediaview.h"

namespace player {

namespace {

constexpr std::size_t kMaxTokens = 10;
constexpr const char* kTitleDriver = "MVTTL14C.DLL";

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::vector<std::string> CommandLineTokens(const std::string& commandLine) {
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  while (tokens.size() < kMaxTokens) {
    while (pos < commandLine.size() && IsWhiteSpace(commandLine[pos])) ++pos;
    // White space at the end stops here, so no empty token is added.
    if (pos >= commandLine.size()) break;
    const std::size_t start = pos;
    while (pos < commandLine.size() && !IsWhiteSpace(commandLine[pos])) ++pos;
    tokens.push_back(commandLine.substr(start, pos - start));
  }
  return tokens;
}

std::string FormatDriverTitleName(std::int32_t driver, const std::string& argument) {
  std::string name = argument.substr(argument.find('['));
  // The search covers only the part from the bracket on, so a dot in a folder name does no harm:
  // driver 3 with "C:\A.B\[T.M14" gives ":3[T0".
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return ":" + std::to_string(driver) + name + "0";
}

std::optional<std::string> BuildDriverTitleName(const std::string& argument) {
  // Tested before the driver is registered; it also meets the precondition of
  // FormatDriverTitleName, whose substr would throw without a bracket.
  if (argument.find('[') == std::string::npos) return std::nullopt;
  const std::int32_t driver = nMVTitleAddDriver(kTitleDriver);
  if (driver == 0) return std::nullopt;
  return FormatDriverTitleName(driver, argument);
}

std::optional<PlayerArguments> ParsePlayerArguments(const std::vector<std::string>& arguments) {
  PlayerArguments parsed;
  std::size_t first = 0;
  if (!arguments.empty() && arguments[0] == "--screenshot") {
    if (arguments.size() < 2) return std::nullopt;
    parsed.screenshotPath = arguments[1];
    // Skips the switch and its file name. The switch counts only as the very first argument;
    // anywhere else it stays an ordinary one.
    first = 2;
  }
  parsed.arguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(first), arguments.end());
  return parsed;
}

}  // namespace player
