// How many processors this process may run on: its affinity mask when the system has one (so
// taskset and container limits count), else what the machine reports. At least 1.
#pragma once

#include <cstddef>

namespace titlefile {

std::size_t UsableCores();

}  // namespace titlefile
