// Context strings name topics and are compared without regard to letter case. The title file
// and the runtime find topics by a 32-bit hash of the context string, so the hash folds case the
// same way the comparison does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace titlefile {

// ASCII letters fold to lower case; every other byte (including UTF-8 sequences) stays as it is.
std::string FoldContextString(std::string_view context);

// True when both name the same topic: equal after FoldContextString.
bool SameContextString(std::string_view a, std::string_view b);

// FNV-1a (32-bit: offset basis 2166136261, prime 16777619) over the bytes of
// FoldContextString(context). "Intro", "INTRO" and "intro" share one hash.
std::uint32_t ContextHash(std::string_view context);

}  // namespace titlefile
