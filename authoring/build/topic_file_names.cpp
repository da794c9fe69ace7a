#include "topic_file_names.h"

#include <set>

#include "platform/base/ascii_case.h"

namespace titlebuild {
namespace {

// File names are compared without regard to letter case, as the title's own names are.
std::string Folded(std::string_view text) { return base::AsciiUppered(text); }

}  // namespace

std::map<std::int32_t, std::string> AssignTopicFileNames(
    const std::vector<std::pair<std::int32_t, std::string>>& topics,
    const std::vector<std::string>& reservedStems) {
  std::set<std::string> reserved;
  for (const std::string& stem : reservedStems) reserved.insert(Folded(stem));
  // A topic's own name stays its own: a renamed topic never takes the name of a later one.
  std::set<std::string> ownNames;
  for (const auto& topic : topics) ownNames.insert(Folded(topic.second));

  std::set<std::string> taken = reserved;
  std::map<std::int32_t, std::string> files;
  for (const auto& [topicId, name] : topics) {
    std::string stem = name;
    if (taken.count(Folded(stem))) {
      for (int n = 1;; ++n) {
        stem = name + "_" + std::to_string(n);
        const std::string folded = Folded(stem);
        if (!taken.count(folded) && !ownNames.count(folded)) break;
      }
    }
    taken.insert(Folded(stem));
    files[topicId] = stem + ".RTF";
  }
  return files;
}

}  // namespace titlebuild
