// Exports only the start-up routine, with a result the real library never gives.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::int32_t LarkspurDLL(void) { return 7; }
