/*
 * Brings the player up from its arguments and takes it down again. RunPlayer parses the arguments
 * and has StartPlayer load the resources, build the main window and open the title; then it either
 * runs the event loop or has SaveScreenshot picture the window. All steps share one PlayerState,
 * which is declared before the window and so outlives it. The runtime is given its instance before
 * the window is made and is terminated after the window is gone.
 */
#include "startup.h"

#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <optional>

#include "command_line.h"
#include "commands.h"
#include "platform/desktop/messages.h"
#include "platform/desktop/process.h"
#include "platform/desktop/widgets/widget_presenters.h"
#include "title_open.h"
#include "topic_window.h"

// Resources compiled into a static library are registered by name, outside any namespace.
static void RegisterPlayerResources() { Q_INIT_RESOURCE(player_resources); }

namespace player {

bool LoadPlayerResources(PlayerState& state, const std::string& path) {
  RegisterPlayerResources();
  desktop::ResourceScriptResult loaded = desktop::LoadResourceScript(path);
  if (!loaded.script) {
    std::fprintf(stderr, "player: %s\n", loaded.error.Describe().c_str());
    return false;
  }
  state.resources = std::move(*loaded.script);
  // The default ":/player/player.rc" gives ":/player"; a path without a slash gives ".".
  const std::size_t slash = path.find_last_of('/');
  state.resourceDirectory = slash == std::string::npos ? "." : path.substr(0, slash);
  return true;
}

std::unique_ptr<MVAppClass> StartPlayer(PlayerState& state, const std::string& commandLine) {
  state.instance = QCoreApplication::instance();
  const std::vector<std::string> tokens = CommandLineTokens(commandLine);
  MVSetInstance(state.instance);
  // A state that already has its menus skips the loading, so a caller can fill in the resources
  // beforehand.
  if (state.resources.menus.empty() && !LoadPlayerResources(state)) return nullptr;

  std::unique_ptr<MVAppClass> window = CreateMainWindow(state);
  if (!window) return nullptr;
  LayoutMainWindow(state);
  window->show();  // always shown normally
  window->activateWindow();
  window->setFocus();

  if (tokens.empty()) return window;
  std::string title = tokens.front();
  if (title.find('[') != std::string::npos) {
    const std::optional<std::string> named = BuildDriverTitleName(title);
    if (!named) return nullptr;
    title = *named;
  }
  // When the title fails to open, the window is still returned, only without these buttons and
  // commands being enabled here.
  if (OpenTitle(state, title, nullptr)) {
    SetFaceplateButtonEnabled(state, kBtnIndex, true);
    SetFaceplateButtonEnabled(state, kBtnSearch, true);
    SetTitleCommandsEnabled(state, true);
  }
  return window;
}

int SaveScreenshot(PlayerState& state, const std::string& path) {
  if (!state.mainWindow) return 1;
  // Lets events already waiting from start-up be handled before the window is judged and pictured.
  QCoreApplication::processEvents();
  if (!state.mainTopic) {
    std::fprintf(stderr, "player: no title is shown; no screenshot written\n");
    return 1;
  }
  LayoutTopicWindow(state.mainTopic.get());
  const QPixmap picture = state.mainWindow->grab();
  if (!picture.save(QString::fromStdString(path), "PNG")) {
    std::fprintf(stderr, "player: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

int RunPlayer(int argc, char** argv) {
  QApplication application(argc, argv);
  desktop::UseWidgetPresenters();
  QApplication::setApplicationName("player");
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const std::optional<PlayerArguments> parsed = ParsePlayerArguments(arguments);
  if (!parsed) {
    std::fprintf(stderr, "usage: player [--screenshot OUT.png] [TITLE]\n");
    return 2;
  }
  // A screenshot run shows no message box: messages are answered at once and reported.
  std::optional<desktop::ScriptedMessages> quiet;
  // Lives until the end of the function, since the messages it collected are printed after the
  // window is gone.
  if (parsed->screenshotPath) quiet.emplace();

  PlayerState state;
  state.postQuit = [](int code) {
    // Queued, since exit does nothing until the event loop runs: a quit asked for during
    // StartPlayer then waits for exec.
    QMetaObject::invokeMethod(
        qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
  };
  int exitCode = 0;
  {
    // The inner block destroys the window before MVTerminate; a null window leaves the exit code
    // at 0.
    const std::unique_ptr<MVAppClass> window =
        StartPlayer(state, desktop::JoinCommandLine(parsed->arguments));
    if (window) {
      if (parsed->screenshotPath) {
        exitCode = SaveScreenshot(state, *parsed->screenshotPath);
        window->close();
      } else {
        exitCode = QApplication::exec();
      }
    }
  }
  MVTerminate(state.instance);
  if (quiet) {
    for (const desktop::Message& message : quiet->shown()) {
      std::fprintf(stderr, "player: message \"%s\": %s\n", message.caption.c_str(),
                   message.text.c_str());
    }
    // A picture taken while the player had something to report is not a clean screenshot.
    if (exitCode == 0 && !quiet->shown().empty()) exitCode = 1;
  }
  return exitCode;
}

}  // namespace player
