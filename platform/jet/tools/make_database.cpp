// jet_make_database <script.sql> <output>: runs a SQL script into a new database file. The build
// makes the empty project database with it.
#include <fstream>
#include <iostream>
#include <sstream>

#include "jet.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: jet_make_database <script.sql> <output>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "jet_make_database: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream script;
  script << in.rdbuf();
  try {
    jet::Database::CreateFromScript(argv[2], script.str());
  } catch (const jet::Error& error) {
    std::cerr << "jet_make_database: " << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
