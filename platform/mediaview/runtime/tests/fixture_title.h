// The fixture titles: compiled from tests/data by MVCC14N.EXE once per test run, and a
// QApplication for the windows and fonts the runtime needs.
#pragma once

#include <string>

namespace mvtest {

// Checks that main made the QApplication and gives it the tests' fixed font.
void EnsureApplication();
// Full path of the compiled Fixture.M14; empty (with the compiler's log in *log) on failure.
std::string FixtureTitlePath(std::string* log = nullptr);
// Full path of Layout.M14, compiled from tests/data/layout: one topic for each way of setting
// text that the reference images check.
std::string LayoutTitlePath(std::string* log = nullptr);
// A scratch directory that lives as long as the test program.
std::string ScratchDirectory();

}  // namespace mvtest
