// Scrivane.EXE, the title manager, started with a project file; with --build first it builds the
// project's title without opening a window.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <iostream>
#include <string>

#include "build_command.h"
#include "manager_window.h"
#include "platform/desktop/messages.h"
#include "platform/desktop/widgets/widget_presenters.h"
#include "project_summary.h"

namespace {

// The command line is one path: its arguments joined with blanks, as the wizards start it.
std::string ProjectFileFromArguments(int argc, char** argv, int first = 1) {
  std::string path;
  for (int i = first; i < argc; ++i) {
    if (!path.empty()) path += ' ';
    path += argv[i];
  }
  return path;
}

void ShowFailure(const std::string& text) {
  desktop::ShowMessageBox({text, "Scrivane", desktop::Buttons::Ok, desktop::Icon::Critical});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == manager::kBuildOption) {
    return manager::RunBuildCommand(ProjectFileFromArguments(argc, argv, 2));
  }
  QApplication application(argc, argv);
  desktop::UseWidgetPresenters();
  const std::string projectFile = ProjectFileFromArguments(argc, argv);
  if (projectFile.empty()) {
    ShowFailure("Scrivane needs the project file to open on its command line.");
    return 1;
  }
  const manager::ProjectSummary summary = manager::LoadProjectSummary(projectFile);
  if (!summary.ok()) {
    ShowFailure(summary.error);
    return 1;
  }
  std::unique_ptr<QWidget> window = manager::MakeManagerWindow(projectFile, summary);
  window->show();
  if (std::getenv("TITLESUITE_EXIT_AFTER_START") != nullptr) {
    QTimer::singleShot(0, &application, [&] {
      std::cout << manager::FormatProjectSummary(projectFile, summary)
                << "Window=" << window->objectName().toStdString() << '\n'
                << "Caption=" << window->windowTitle().toStdString() << '\n'
                << std::flush;
      application.exit(window->isVisible() ? 0 : 1);
    });
  }
  return application.exec();
}
