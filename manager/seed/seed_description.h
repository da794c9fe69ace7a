// The seeding tool: a compact text description of a title's content turned into project rows,
// for tests, benchmarks and (later) the title manager's import. Uses authoring/store.
//
// One record per line. Words are separated by blanks; a word in double quotes may hold blanks
// ("" inside stands for one quote); name=value is an option (the value may be quoted); a bare
// word after the positional ones is a flag. Blank lines and lines starting with "#" are skipped.
//
//   browse-group <id> <name>
//   search-group <id> <name>
//   keyword-group <id> <tag> <name>
//   media <file name> <path> [baggage] [mci]           media element 1, 2, ... in order
//   popup-colour <number>                               Project Info's Popup BackColor
//   wizard <wizard name> [toc]                          the Wizard Info record
//   template <name> <tag> [master] [bitmap=<file>]      template 1, 2, ... in order
//     pane <default name> [master] [type=<1|2>] [id=<project wide id>] [bitmap=<file>]
//   topic <topic name> <context string> [searchable] [text=<text> | text-file=<path>] [nsr=<n>]
//   page <context string> <title> template=<n> [home] [browse=<group>:<position>]
//     show <page index> <topic name>                    the pane shows that topic
//     dummy <page index> [media=<n>] [ew=<text>] [nonscrolling]
//     search <group id>...                              the page is in those search groups
//     keyword <group id> <keyword>...
//     command <command text>                            one entry command
//     contents <text> [indent=<n>]                      a contents entry for the page
//
// A page gets one pane per pane of its template (Page Index 1, 2, ... with the template pane's
// type and name). Indented lines belong to the template or page above them; indenting is only
// for the reader. Topics may be named before they are declared. A topic's text-file= is read
// whole as its text (RTF or plain text, as Topics.Text holds it); a relative path is taken from
// the text directory given with the description, normally the description file's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "authoring/store/project.h"

namespace seed {

// Fills the open project from the description. Returns nothing on success, else the first
// problem ("line 12: ..."); then nothing of the description is kept.
std::optional<std::string> SeedProject(store::OpenProjectState& project,
                                       std::string_view description,
                                       const std::string& textDirectory = {});

// Makes stem + ".QTP" from the empty template database (with stem + ".LDB" beside it when the
// template has its lock file) and seeds it, showing the open's progress and messages through the
// feedback; the project is closed again afterwards. The file is built beside the target and
// replaces it only when whole: on a refused description, a failed write or a target in use
// (store::ClearWayForProjectFile) an existing file stays as it was.
std::optional<std::string> SeedProjectFile(const std::string& templateDatabase,
                                           const std::string& stem, std::string_view description,
                                           const std::string& textDirectory,
                                           desktop::Feedback& feedback);

}  // namespace seed
