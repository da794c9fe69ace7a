// The title build: turns the open project into the title compiler's input (one RTF file per
// topic, the dummy topics file "__Pages.RTF", the contents file "__TOC__", the marker baggage
// file and TitleName.MVP), runs MVCC14N.EXE on it, gives the results the title's long name and
// removes the intermediate files. Uses authoring/store, the Bramblet binding (topic_output.h)
// and platform/desktop (files, processes); it asks and shows progress through the project's
// desktop::Feedback and shows no widget itself.
#pragma once

#include <functional>
#include <string>

#include "authoring/store/project.h"
#include "topic_output.h"

namespace titlebuild {

struct BuildOptions {
  std::string stem;  // ProjectStem: TitleDir is its directory, TitleName its file name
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
  bool titleWritten = false;  // the compiler succeeded and TitleName.M14 is in TitleDir
  std::string titleFile;      // TitleDir + TitleName + ".M14"
};

// Writes the compiler input, sets Project Info's Last Build Time and, when compiling, runs the
// compiler and tidies up. A compiler that cannot be started is reported in a message box. Store
// and file errors throw (std::exception) after closing the progress window.
BuildOutcome BuildTitle(store::OpenProjectState& project, TopicOutput& output,
                        const BuildOptions& options);

}  // namespace titlebuild
