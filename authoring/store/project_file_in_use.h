// Whether a project file may be replaced: another program (or another connection of this one)
// that holds the file keeps its journal beside it and would write its pages into whatever file
// is then at that path, so such a file is never replaced.
#pragma once

#include <string>

namespace store {

// Makes way for a new file at projectFile: throws std::runtime_error ("The project file <path>
// is in use ...") when a connection holds it (jet::Database::FileInUse), and otherwise removes
// the rollback journal a crashed program may have left beside it, which the engine would replay
// into the new file.
void ClearWayForProjectFile(const std::string& projectFile);

}  // namespace store
