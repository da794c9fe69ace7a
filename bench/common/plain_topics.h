// The plain-text form of a corpus title that the index peers read: title \x1F heading \x1F body
// \x1E per topic (written by corpus_title.cpp).
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace bench {

// Calls each(title, heading, body) for every well-formed topic record of the file, in order.
template <typename Each>
void ForEachTopic(const std::string& path, Each each) {
  std::ifstream in(path, std::ios::binary);
  std::string record;
  while (std::getline(in, record, '\x1E')) {
    const std::size_t a = record.find('\x1F');
    const std::size_t b = record.find('\x1F', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    each(std::string_view(record).substr(0, a), std::string_view(record).substr(a + 1, b - a - 1),
         std::string_view(record).substr(b + 1));
  }
}

}  // namespace bench
