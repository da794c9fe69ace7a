// What the Bramblet library keeps between calls. Private to the library's own sources.
#pragma once

namespace bramblet_library {

struct LibraryState {
  bool started = false;  // LarkspurDLL has run
};

// The one state of the loaded library (created on first use, never a global constructor).
LibraryState& State();

}  // namespace bramblet_library
