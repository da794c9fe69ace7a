// Inside the title build: the RTF file name of each topic. A topic's file is Topic Name + ".RTF",
// except where that would be one of the build's own files (the dummy topics file "__Pages.RTF"
// first of all) or another topic's file, letter case ignored as the compiler and Windows ignore
// it: such a topic gets Topic Name + "_" + the lowest number that names no other file. The file
// names are the build's own business (the files are deleted after compiling), so the title
// stays complete and the author is not asked.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace titlebuild {

// topics: Topic ID and Topic Name of every topic that gets a file, in the order they are
// written; reservedStems: names that a topic file's stem may not take ("__Pages", "__TOC__",
// the marker's name and its stem). Returns each topic's file name, without directory.
std::map<std::int32_t, std::string> AssignTopicFileNames(
    const std::vector<std::pair<std::int32_t, std::string>>& topics,
    const std::vector<std::string>& reservedStems);

}  // namespace titlebuild
