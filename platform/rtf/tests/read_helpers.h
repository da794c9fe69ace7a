// Small helpers shared by the RTF tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "model_text.h"
#include "rtf.h"

namespace rtf::testing {

// A document whose body is `body`, without tables of fonts or colours.
inline std::string InDocument(std::string_view body) {
  return "{\\rtf1\\ansi " + std::string(body) + "}";
}

// Reads input that must be readable; a failure is reported and an empty document returned.
inline Document ReadOk(std::string_view input) {
  ReadResult result = Read(input);
  if (!result.ok()) {
    ADD_FAILURE() << "read failed at " << result.error->offset << ": " << result.error->message;
    return {};
  }
  return std::move(*result.document);
}

// The paragraph at `index` among the document's top-level blocks (an empty one if absent).
inline const Paragraph& ParagraphAt(const Document& document, std::size_t index) {
  static const Paragraph kNone;
  if (index >= document.blocks.size()) {
    ADD_FAILURE() << "no block " << index << " in\n" << Describe(document);
    return kNone;
  }
  const auto* paragraph = std::get_if<Paragraph>(&document.blocks[index]);
  if (paragraph == nullptr) {
    ADD_FAILURE() << "block " << index << " is not a paragraph in\n" << Describe(document);
    return kNone;
  }
  return *paragraph;
}

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(SUITE_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  if (!in) ADD_FAILURE() << "missing fixture " << name;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline bool HasWarningContaining(const ReadResult& result, std::string_view text) {
  for (const Diagnostic& warning : result.warnings) {
    if (warning.message.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace rtf::testing
