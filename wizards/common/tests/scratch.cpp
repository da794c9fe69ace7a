/*
 * Reads whole files and builds the template database from the schema script.
 */
#include "scratch.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/jet/jet.h"

namespace wizard_testing {

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeTemplateDatabase(const std::filesystem::path& file) {
  const std::string script = FileBytes(BLANK_SQL_PATH);
  // FileBytes returns an empty string for an unreadable file, so this check stops a database
  // without tables from being made.
  if (script.empty()) throw std::runtime_error("cannot read " BLANK_SQL_PATH);
  jet::Database::CreateFromScript(file.string(), script);
}

}  // namespace wizard_testing
