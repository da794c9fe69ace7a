// The title compiler's reading of an .MVP project file: sections, keys and lists exactly as the
// title build writes them, with every line that is not understood reported (never fatal).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace compiler {

struct MvpNote {
  int line = 0;  // 1-based line of the MVP file
  int number = 0;
  std::string message;
};

struct MvpKeyIndex {
  std::string tag;
  std::string name;
  int line = 0;
};

struct MvpGroup {
  std::string id;  // browse groups begin with "_"
  std::string name;
  int line = 0;
};

struct MvpDataType {
  std::uint32_t dtype = 0;
  std::string function;  // as written before any ";" comment, e.g. MVBRKR!FBreakWords
  int line = 0;
};

struct MvpDllMap {
  std::string name;
  std::string value;
};

struct MvpPath {
  std::string path;  // as written: Windows-style backslashes or slashes
  int line = 0;
};

struct MvpProject {
  std::string root = ".";
  std::string title;
  std::string contents;  // context string of the contents topic; empty: the first topic
  int warningLevel = 3;
  std::string make = "FULL";
  bool batch = false;
  std::vector<MvpPath> files;
  std::vector<MvpKeyIndex> keyIndexes;
  std::vector<MvpDataType> dataTypes;
  std::vector<MvpGroup> groups;
  std::vector<MvpDllMap> dllMaps;
  std::vector<MvpPath> baggage;
  std::vector<int> ignoredWarnings;
  std::vector<MvpNote> warnings;  // unknown keys, sections and malformed lines
};

MvpProject ParseMvp(std::string_view text);

}  // namespace compiler
