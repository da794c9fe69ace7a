// A developer's aid: a project file as a wizard leaves it, made without running the wizard, to
// try the wizards' redesign start and the title manager. Not part of the staged suite.
#pragma once

#include <string>

namespace wizard_tools {

struct SampleOwner {
  std::string wizardName;     // "Document" or "FreeForm"
  std::string wizardExeName;  // "Ambrel.exe" or "Corvex.exe" (or any name, to test the refusal)
};

// The owner a wizard program's file name stands for: "Corvex.exe" (letter case ignored) gives
// FreeForm, any other name Document.
SampleOwner OwnerOfProgram(const std::string& wizardExeName);

// Copies the empty template database to projectFile (replacing it) and writes its one Wizard Info
// record with the new-title settings and the owner. resourcesDir (with a trailing separator)
// supplies the icon path. Returns an error text, empty on success.
std::string MakeSampleProject(const std::string& projectFile, const SampleOwner& owner,
                              const std::string& templateDatabase, const std::string& resourcesDir);

}  // namespace wizard_tools
