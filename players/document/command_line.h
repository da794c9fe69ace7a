// What the player takes from its command line: the title token, the title driver's names, and
// the screenshot run used by tests and the main job.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace player {

// At most 10 tokens separated by white space; quotes mean nothing.
std::vector<std::string> CommandLineTokens(const std::string& commandLine);

// The name under which the title driver knows a "[" argument: ":" + driver number + the
// argument from its first "[" up to (not including) the first "." after it + "0".
// (3, "C:\\X\\[TOPICS.M14") gives ":3[TOPICS0". The argument must contain "[".
std::string FormatDriverTitleName(std::int32_t driver, const std::string& argument);

// Registers the title driver "MVTTL14C.DLL" and formats the name; absent when the driver
// cannot be registered.
std::optional<std::string> BuildDriverTitleName(const std::string& argument);

// The program's arguments: "--screenshot OUT.png" before them asks for a screenshot run (open
// the title, lay it out, save the main window's picture to OUT.png, exit).
struct PlayerArguments {
  std::optional<std::string> screenshotPath;
  std::vector<std::string> arguments;  // what the command line is rebuilt from
};
// Empty when "--screenshot" lacks its file name.
std::optional<PlayerArguments> ParsePlayerArguments(const std::vector<std::string>& arguments);

}  // namespace player
