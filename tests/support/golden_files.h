// Golden files and reference images are refreshed, not compared, when the test runs with
// TITLESUITE_UPDATE_GOLDEN=1 (scripts/update-golden.sh does that for every such test).
#pragma once

#include <stdlib.h>

#include <string>

namespace test_support {

inline constexpr const char* kUpdateGoldenVariable = "TITLESUITE_UPDATE_GOLDEN";

inline bool UpdatingGoldenFiles() {
  const char* update = getenv(kUpdateGoldenVariable);
  return update != nullptr && std::string(update) == "1";
}

}  // namespace test_support
