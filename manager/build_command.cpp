#include "build_command.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "authoring/build/title_build.h"
#include "authoring/store/project.h"
#include "platform/bramblet/binding.h"
#include "platform/desktop/feedback.h"
#include "platform/desktop/files.h"
#include "platform/desktop/messages.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/process.h"

namespace manager {
namespace {

// A message past this many bytes (a reason quoting a whole file, say) is cut, so a script's log
// stays readable.
constexpr std::size_t kMaxMessageBytes = 400;

std::string Readable(const std::string& text) {
  if (text.size() <= kMaxMessageBytes) return text;
  std::size_t cut = kMaxMessageBytes;
  // Never in the middle of a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

void Print(const std::string& text) {
  std::fprintf(stderr, "Scrivane: %s\n", Readable(text).c_str());
}

int Fail(const std::string& text) {
  Print(text);
  return 1;
}

// Why the project file cannot be opened, or nothing.
std::optional<std::string> ProjectFileProblem(const std::string& path) {
  const std::optional<std::string> why = desktop::WhyFileCannotBeRead(path);
  if (!why) return std::nullopt;
  return "The project file " + path + " " + *why;
}

// The staged tree keeps the programs and the utility library in programs/wizards below the
// title manager; a caller's own choice of program directory is left alone.
void LookForProgramsBesideTheManager() {
  if (std::getenv("TITLESUITE_PROGRAM_DIR") != nullptr) return;
  const std::string own = desktop::OwnExecutableDirectory();
  if (own.empty()) return;
  const std::string programs = desktop::JoinPath(desktop::JoinPath(own, "programs"), "wizards");
#if defined(_WIN32)
  _putenv_s("TITLESUITE_PROGRAM_DIR", programs.c_str());
#else
  setenv("TITLESUITE_PROGRAM_DIR", programs.c_str(), 0);
#endif
}

bool HasTableOfContents(store::OpenProjectState& project) {
  jet::TableCursor& info = project.Cursor(store::Table::WizardInfo);
  info.MoveFirst();
  return !info.Eof() && jet::AsBool(info.Get("Has TOC"));
}

// Nobody answers a command line's message boxes: each is printed as it comes and takes its first
// button (the build's messages take no answer but OK); there is no progress window to show.
class CommandLineFeedback : public desktop::Feedback {
 public:
  desktop::Answer Ask(const desktop::Message& message) override {
    Print(message.text);
    return desktop::AnswersOf(message.buttons).front();
  }
  void ShowProgress(int) override {}
  void SetProgressText(const std::string&) override {}
  void StepProgress(int) override {}
  void CloseProgress() override {}
};

}  // namespace

int RunBuildCommand(const std::string& projectFile) {
  if (projectFile.empty()) {
    std::fprintf(stderr, "usage: Scrivane.EXE %s PROJECT.QTP\n", kBuildOption);
    return 2;
  }
  const std::string stem = desktop::StripExtension(projectFile);
  if (const auto problem = ProjectFileProblem(stem + ".QTP")) return Fail(*problem);
  LookForProgramsBesideTheManager();
  CommandLineFeedback feedback;
  try {
    bramblet::Binding& library = bramblet::Call();
    library.LarkspurDLL();
    store::Project project;
    // A failure has been reported by the open itself.
    if (store::OpenProject(project, stem, feedback) != store::OpenProjectResult::Opened) return 1;
    feedback.CloseProgress();
    titlebuild::BuildOptions options;
    options.stem = stem;
    options.hasTableOfContents = HasTableOfContents(project.Open());
    titlebuild::LibraryTopicOutput output(library);
    const titlebuild::BuildOutcome outcome =
        titlebuild::BuildTitle(project.Open(), output, options);
    if (!outcome.titleWritten) {
      return Fail("No title was written for " + projectFile + " (see " + stem + ".LOG).");
    }
    std::printf("%s\n", outcome.titleFile.c_str());
    // The errors themselves were in the build's message, printed above.
    if (outcome.HasErrors()) {
      return Fail("The title " + outcome.titleFile + " was written with " +
                  std::to_string(outcome.ErrorCount()) + " errors.");
    }
    return 0;
  } catch (const std::exception& error) {
    return Fail("Building the title of " + projectFile + " failed: " + error.what());
  }
}

}  // namespace manager
