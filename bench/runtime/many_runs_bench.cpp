// One topic of many small runs (`{\b x} ` repeated) compiled by the staged MVCC14N.EXE, then
// rendered by mvrender and shown by `player --screenshot`, at 25k to 200k runs. Prints each
// program's best time per size, the growth from one size to the next against the growth of the
// runs (target: at most 1.1 times as fast), and the player's time against mvrender's (target:
// at most 1.5).
//
//   many_runs_bench [--work DIR] [--repeat N] [RUNS...]
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kPrograms = SUITE_PROGRAM_DIR;

// Seconds the command took, or a negative number when it failed. Its output is discarded.
double TimeCommand(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", 01, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", 01, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// A project of one topic whose only paragraph holds `runs` bold runs; returns the title's path.
std::string MakeTitle(const fs::path& dir, int runs) {
  fs::create_directories(dir);
  std::ofstream(dir / "Runs.MVP") << "[OPTIONS]\nROOT=.\nBATCH=TRUE\nTitle=Runs\n"
                                     "CONTENTS=contents\n\n[FILES]\nRuns.RTF\n";
  std::ofstream rtf(dir / "Runs.RTF");
  rtf << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
         "\\pard\\plain #{\\footnote # contents}\\f0\\fs20 ";
  for (int i = 0; i < runs; ++i) rtf << "{\\b x} ";
  rtf << "\\par\n}\n";
  rtf.close();
  const fs::path title = dir / "Runs.M14";
  if (!fs::exists(title)) {
    const fs::path keep = fs::current_path();
    fs::current_path(dir);
    TimeCommand({kPrograms + "/MVCC14N.EXE", "Runs.MVP"});
    fs::current_path(keep);
  }
  return title.string();
}

// The best of `repeat` runs (the machine is shared); negative when any run failed.
double Best(const std::vector<std::string>& args, int repeat) {
  double best = -1;
  for (int i = 0; i < repeat; ++i) {
    const double seconds = TimeCommand(args);
    if (seconds < 0) return -1;
    if (best < 0 || seconds < best) best = seconds;
  }
  return best;
}

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

}  // namespace

int main(int argc, char** argv) {
  fs::path work = fs::temp_directory_path() / "many-runs-bench";
  int repeat = 3;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--work" && i + 1 < argc) {
      work = argv[++i];
    } else if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (std::atoi(arg.c_str()) > 0) {
      sizes.push_back(std::atoi(arg.c_str()));
    } else {
      std::fprintf(stderr, "usage: many_runs_bench [--work DIR] [--repeat N] [RUNS...]\n");
      return 1;
    }
  }
  if (sizes.empty()) sizes = {25000, 50000, 100000, 200000};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  struct Row {
    int runs;
    double mvrender;
    double player;
  };
  std::vector<Row> rows;
  std::printf("%8s %12s %12s %14s\n", "runs", "mvrender s", "player s", "player/mvrender");
  for (int runs : sizes) {
    const fs::path dir = work / std::to_string(runs);
    const std::string title = MakeTitle(dir, runs);
    const double render =
        Best({kPrograms + "/mvrender", title, "-o", (dir / "render.png").string()}, repeat);
    const double player =
        Best({kPrograms + "/player", "--screenshot", (dir / "player.png").string(), title}, repeat);
    if (render < 0 || player < 0) {
      std::fprintf(stderr, "many_runs_bench: a program failed on %s\n", title.c_str());
      return 2;
    }
    rows.push_back({runs, render, player});
    std::printf("%8d %12.2f %12.2f %14.2f %s\n", runs, render, player, player / render,
                Verdict(player <= 1.5 * render));
  }
  std::printf("\ngrowth (target: time grows at most 1.1x as fast as the runs)\n");
  auto growth = [&](const Row& from, const Row& to) {
    const double runs = static_cast<double>(to.runs) / from.runs;
    const double render = to.mvrender / from.mvrender;
    const double player = to.player / from.player;
    std::printf("  %d -> %d: runs x%.2f, mvrender x%.2f %s, player x%.2f %s\n", from.runs,
                to.runs, runs, render, Verdict(render <= 1.1 * runs), player,
                Verdict(player <= 1.1 * runs));
  };
  for (std::size_t i = 1; i < rows.size(); ++i) growth(rows[i - 1], rows[i]);
  if (rows.size() > 2) growth(rows.front(), rows.back());
  return 0;
}
