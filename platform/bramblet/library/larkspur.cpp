// Start-up of the library: the wizards call it once before any other routine.
#include "bramblet.h"
#include "library/library_state.h"

namespace bramblet_library {

LibraryState& State() {
  static LibraryState state;
  return state;
}

}  // namespace bramblet_library

extern "C" int32_t LarkspurDLL(void) {
  bramblet_library::State().started = true;
  return 0;
}
