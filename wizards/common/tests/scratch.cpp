#include "scratch.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/jet/jet.h"

namespace wizard_testing {

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wizard_test_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = std::filesystem::canonical(pattern);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeTemplateDatabase(const std::filesystem::path& file) {
  const std::string script = FileBytes(BLANK_SQL_PATH);
  if (script.empty()) throw std::runtime_error("cannot read " BLANK_SQL_PATH);
  jet::Database::CreateFromScript(file.string(), script);
}

}  // namespace wizard_testing
