// The title build: turns the open project into the title compiler's input (one RTF file per
// topic, the dummy topics file "__Pages.RTF", the contents file "__TOC__", the marker baggage
// file and TitleName.MVP), runs MVCC14N.EXE on it, gives the results the title's long name and
// removes the intermediate files. Uses authoring/store, the Bramblet binding (topic_output.h)
// and platform/desktop (files, processes); it asks and shows progress through the project's
// desktop::Feedback and shows no widget itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "authoring/store/project.h"
#include "topic_output.h"

namespace titlebuild {

struct BuildOptions {
  // ProjectStem: TitleDir is its directory, TitleName its file name. A relative stem is taken
  // from the current directory: the MVP file names the marker by its full path.
  std::string stem;
  bool hasTableOfContents = false;
  bool keepRtfFiles = false;
  bool keepMvpFile = false;
  bool compile = true;
  // The short form of a path; empty: desktop::ShortPathForm (the path itself on POSIX).
  std::function<std::string(const std::string& path)> shortPathForm;
};

struct BuildOutcome {
  bool compilerRan = false;  // started and ended
  int compilerExitStatus = -1;
  // TitleName.M14 is in TitleDir, written by this run (possibly with errors: see HasErrors).
  bool titleWritten = false;
  std::string titleFile;  // TitleDir + TitleName + ".M14"
  std::string logFile;    // the compiler's log, when it wrote one
  std::vector<std::string> topicsNotWritten;    // Topic Names the utility library did not write
  std::vector<std::string> dummyTopicsMissing;  // what the dummy topics file lacks
  std::vector<std::string> logErrors;           // the error lines of the log (fatal ones too)

  int ErrorCount() const {
    return static_cast<int>(topicsNotWritten.size() + dummyTopicsMissing.size() +
                            logErrors.size());
  }
  // The title is not what the project describes: errors above, or a compiler that failed.
  bool HasErrors() const {
    return ErrorCount() > 0 || (compilerRan && compilerExitStatus != 0);
  }
};

// Writes the compiler input, sets Project Info's Last Build Time and, when compiling, runs the
// compiler and tidies up. A title with errors is still written (the author sees what there is);
// the outcome lists the errors and a message box shows them. A compiler that cannot be started
// is reported in a message box. Store, file and library errors (a Bramblet routine lost in the
// middle) throw (std::exception) after closing the progress window and deleting every file the
// build had written; Last Build Time is then left as it was.
BuildOutcome BuildTitle(store::OpenProjectState& project, TopicOutput& output,
                        const BuildOptions& options);

}  // namespace titlebuild
