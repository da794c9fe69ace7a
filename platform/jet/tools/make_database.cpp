// jet_make_database <script.sql> <output>: runs a SQL script into a new database file. The build
// makes the empty project database with it.
#include <iostream>

#include "jet.h"
#include "platform/base/whole_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: jet_make_database <script.sql> <output>\n";
    return 2;
  }
  const base::Result<std::string> script = base::ReadWholeFile(argv[1]);
  if (!script) {
    std::cerr << "jet_make_database: " << script.error().message << "\n";
    return 1;
  }
  try {
    jet::Database::CreateFromScript(argv[2], *script);
  } catch (const jet::Error& error) {
    std::cerr << "jet_make_database: " << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
