// Test support: a fresh directory per test and project files made from the real schema script.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/scratch_directory.h"

namespace wizard_testing {

using test_support::ScratchDirectory;

// The whole file as bytes (empty when it cannot be read).
std::string FileBytes(const std::filesystem::path& file);

// Writes the empty template database made from resources/schema/blank.sql.
void MakeTemplateDatabase(const std::filesystem::path& file);

}  // namespace wizard_testing
