/*
 * Decides whether a wizard may start and with what state. StartUp checks the library, fixes the
 * directories, and then either takes the defaults for a new title or reads the stored row of an
 * existing one. It works on a local record that reaches the caller only on success; each failure
 * goes through Ended. The order matters, as the configuration path needs WizardDir, and failure
 * messages need ProgramName, which is set first.
 */
#include "startup.h"

#include <optional>

#include "platform/base/ascii_case.h"
#include "platform/desktop/files.h"
#include "platform/desktop/paths.h"
#include "platform/jet/jet.h"
#include "title_paths.h"

namespace wizard {

namespace {

desktop::Message Failure(const WizardState& state, const std::string& text) {
  return {text, state.ProgramName, desktop::Buttons::Ok, desktop::Icon::Critical};
}

// Step 3: the install root two levels above the program's directory, which stays current.
std::optional<std::string> FixDirectories(WizardState& state, const std::string& ownDirectory) {
  const desktop::PathSyntax syntax = desktop::PathSyntax::Host();
  const std::string twoUp = std::string("..") + syntax.separator + "..";
  // The second step is relative, so it must follow the first: from /suite/programs/wizards it
  // leads to /suite.
  for (const std::string& directory : {ownDirectory, twoUp}) {
    if (desktop::ChangeToDirectory(directory) != desktop::ChangeDirectoryResult::Ok) {
      return "The wizard cannot change to the directory " + directory + ".";
    }
  }
  state.InstallRoot = desktop::CurrentDirectory();
  if (desktop::ChangeToDirectory(ownDirectory) != desktop::ChangeDirectoryResult::Ok) {
    return "The wizard cannot change to the directory " + ownDirectory + ".";
  }
  // ResourcesDir ends in a separator so that file names can be appended directly; InstallRoot and
  // WizardDir are kept as the system reports them.
  state.ResourcesDir = desktop::JoinPath(state.InstallRoot, "Resources") + syntax.separator;
  state.WizardDir = desktop::CurrentDirectory();
  return std::nullopt;
}

// A stored column left empty (null) keeps the new-title default of its setting.
void ReadStoredSettings(const jet::TableCursor& row, WizardState& state) {
  // The defaults must go in first, since reading the row afterwards replaces only the settings
  // that have a stored value.
  SetNewTitleDefaults(state);
  store::ReadTitleSettings(row, state.Settings);
}

// Step 7: the stored row of an existing title. The database is only read, and closed on return.
std::optional<desktop::Message> ReadExistingTitle(WizardState& state) {
  const std::string& file = state.ProjectFile;
  // Checked before the database is opened, so an unreadable file gets its own reason instead of a
  // database error.
  if (const auto why = desktop::WhyFileCannotBeRead(file)) {
    return Failure(state, "The project file " + file + " " + *why);
  }
  std::optional<jet::Database> database;
  try {
    database.emplace(jet::Database::Open(file));
  } catch (const jet::Error& error) {
    return Failure(state, "The project file " + file + " cannot be opened as a database (" +
                              error.what() + ").");
  }
  std::optional<jet::TableCursor> row;
  // Each stage has its own try block, so the message names what failed: the database, the table or
  // the record.
  try {
    row.emplace(database->OpenTable("Wizard Info"));
    row->MoveFirst();
  } catch (const jet::Error& error) {
    return Failure(
        state, "The project file " + file + " has no Wizard Info table (" + error.what() + ").");
  }
  if (row->Eof()) {
    return Failure(state, "The project file " + file + " has no Wizard Info record.");
  }
  try {
    // Ownership is settled before any setting is read, so another wizard's title ends with the
    // mismatch message.
    if (!ProgramOwnsTitle(jet::AsText(row->Get("Wizard EXE Name")), state.ProgramName)) {
      return WizardMismatchMessage(jet::AsText(row->Get("Wizard Name")));
    }
    ReadStoredSettings(*row, state);
  } catch (const jet::Error& error) {
    return Failure(state, "The Wizard Info record of the project file " + file +
                              " cannot be read (" + error.what() + ").");
  }
  return std::nullopt;
}

// Resets the caller's state, so a failed start leaves no old or half-filled values in it.
StartUpResult Ended(WizardState& state, desktop::Message message) {
  state = WizardState{};
  return {false, std::move(message)};
}

}  // namespace

bool ProgramOwnsTitle(const std::string& storedExeName, const std::string& programName) {
  // Both slashes and the colon count on every host: "C:\Suite\AMBREL.exe" is cut to "AMBREL.exe",
  // which matches the program Ambrel whatever the case.
  const std::size_t lastSeparator = storedExeName.find_last_of("\\/:");
  const std::string storedFileName =
      lastSeparator == std::string::npos ? storedExeName : storedExeName.substr(lastSeparator + 1);
  return base::EqualsIgnoringCase(storedFileName, programName + ".EXE");
}

desktop::Message WizardMismatchMessage(const std::string& storedWizardName) {
  return {"This title was created with the " + storedWizardName +
              " wizard and must be modified using only that wizard.",
          "Wizard Mismatch", desktop::Buttons::Ok, desktop::Icon::None};
}

StartUpResult StartUp(const StartUpInputs& inputs, bramblet::Binding& library, WizardState& state) {
  WizardState next;
  next.ProgramName = desktop::FileNamePart(desktop::StripExtension(inputs.programPath),
                                           desktop::PathSyntax::Host());
  next.ProjectWideIdBits = inputs.projectWideIdBits;

  try {
    // Called for the BindingError it may throw; the result is not used.
    library.LarkspurDLL();
  } catch (const bramblet::BindingError& error) {
    return Ended(state, Failure(next, std::string("The wizard cannot start. ") + error.what()));
  }

  next.Centre = inputs.screenCentre ? inputs.screenCentre() : desktop::TwipsPoint{};

  const std::string ownDirectory = desktop::DirectoryPart(inputs.programPath);
  if (auto failure = FixDirectories(next, ownDirectory)) {
    return Ended(state, Failure(next, *failure));
  }
  next.ConfigurationFile = desktop::JoinPath(next.WizardDir, next.ProgramName + ".cfg");

  const std::string commandLine = CommandLineFromArguments(inputs.arguments);
  // An empty command line is the sole sign of a new title; in that case no project file is set or
  // read.
  next.IsNewTitle = commandLine.empty();
  if (next.IsNewTitle) {
    SetNewTitleDefaults(next);
    state = std::move(next);
    return {true, {}};
  }

  SetProjectFile(next, ProjectFileFromCommandLine(commandLine));
  if (auto failure = ReadExistingTitle(next)) return Ended(state, std::move(*failure));
  state = std::move(next);
  return {true, {}};
}

}  // namespace wizard
