// BuildTitle (compile off) on projects of 1,000 and 10,000 topics on pages, with the real
// utility library writing the topic files. The 1,000-topic build is the peer: the 10,000-topic
// build may take at most 12 times as long, which holds only when no lookup scans a table per
// call. Prints the cost per topic of each and the ratio; exits with 1 when the ratio is above 12.
//
//   build/<dir>/bench/build_bench [--benchmark_min_time=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "authoring/build/title_build.h"
#include "manager/seed/seed_description.h"
#include "platform/bramblet/binding.h"
#include "platform/desktop/feedback.h"
#include "platform/desktop/messages.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMostRatio = 12.0;

// Half the topics are shown in the master panes of pages, half beside them in ordinary panes;
// every page has a dummy-topic pane too, search groups, keywords, an entry command, a browse
// position and a contents entry, so every lookup of the build runs once per page or topic.
std::string Description(int topics) {
  std::string text =
      "wizard Document toc\n"
      "popup-colour 16777215\n"
      "media clip.avi /media/ baggage mci\n"
      "template \"Page\" \"2;%1;3.Topic=%2;BackColorNSR=%A1;BackColorSR=%B3;Pop=%D1\" master\n"
      "  pane Body master\n"
      "  pane Side\n"
      "  pane Movie type=2\n";
  for (int g = 1; g <= 3; ++g) {
    const std::string n = std::to_string(g);
    text += "browse-group " + n + " \"Tour " + n + "\"\n";
    text += "search-group " + n + " \"Group " + n + "\"\n";
    text += "keyword-group " + n + " K" + n + " \"Index " + n + "\"\n";
  }
  for (int i = 0; i < topics; ++i) {
    const std::string n = std::to_string(i);
    text += "topic T" + n + " t" + n + " searchable text=\"Topic number " + n +
            " says something about itself.\"\n";
  }
  for (int i = 0; i < topics / 2; ++i) {
    const std::string n = std::to_string(i);
    const std::string group = std::to_string(i % 3 + 1);
    text += "page p" + n + " \"Page " + n + "\" template=1" + (i == 0 ? " home" : "") +
            " browse=" + group + ":" + n + "\n";
    text += "  show 1 T" + std::to_string(2 * i) + "\n";
    text += "  show 2 T" + std::to_string(2 * i + 1) + "\n";
    text += "  dummy 3 media=1 ew=\"{ewc MVMCI, MCIWnd, clip.avi}\"\n";
    text += "  search " + group + "\n";
    text += "  keyword " + group + " alpha" + n + " beta" + n + "\n";
    text += "  command \"Zoom=" + std::to_string(100 + i % 50) + "\"\n";
    text += "  contents \"Page " + n + "\" indent=" + std::to_string(i % 2) + "\n";
  }
  return text;
}

struct SeededTitle {
  std::string stem;
  store::Project project;
};

class Titles {
 public:
  Titles() {
    std::string pattern = (fs::temp_directory_path() / "build_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    root_ = pattern;
  }
  ~Titles() {
    titles_.clear();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  SeededTitle& Of(int topics) {
    auto found = titles_.find(topics);
    if (found != titles_.end()) return found->second;
    SeededTitle& title = titles_[topics];
    const std::string directory = root_ + "/" + std::to_string(topics);
    fs::create_directory(directory);
    title.stem = directory + "/Bench";
    desktop::Feedback& feedback = desktop::ProcessFeedback();
    if (const auto problem = seed::SeedProjectFile(SUITE_RESOURCES_DIR "BLANK.$$$", title.stem,
                                                   Description(topics), "", feedback)) {
      throw std::runtime_error(*problem);
    }
    if (store::OpenProject(title.project, title.stem, feedback) !=
        store::OpenProjectResult::Opened) {
      throw std::runtime_error("cannot open " + title.stem);
    }
    feedback.CloseProgress();
    return title;
  }

 private:
  std::string root_;
  std::map<int, SeededTitle> titles_;
};

Titles& SharedTitles() {
  static Titles titles;
  return titles;
}

bramblet::Binding& Library() {
  static bramblet::Binding library({BRAMBLET_LIBRARY_PATH});
  return library;
}

void BuildTitleCompileOff(benchmark::State& state) {
  const int topics = static_cast<int>(state.range(0));
  SeededTitle& title = SharedTitles().Of(topics);
  titlebuild::LibraryTopicOutput output(Library());
  titlebuild::BuildOptions options;
  options.stem = title.stem;
  options.hasTableOfContents = true;
  options.compile = false;
  for (auto _ : state) titlebuild::BuildTitle(title.project.Open(), output, options);
  state.counters["per_topic"] = benchmark::Counter(
      topics, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BuildTitleCompileOff)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of each run for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;
      }
    }
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  desktop::ScriptedMessages quiet;  // a build message must not wait for an answer
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto small = reporter.seconds.find("BuildTitleCompileOff/1000");
  const auto large = reporter.seconds.find("BuildTitleCompileOff/10000");
  if (small == reporter.seconds.end() || large == reporter.seconds.end()) return 0;
  const double ratio = large->second / small->second;
  std::printf("BuildTitle per topic: %.1f us (1,000 topics), %.1f us (10,000 topics)\n",
              small->second / 1000 * 1e6, large->second / 10000 * 1e6);
  std::printf("10,000 topics against the 1,000-topic peer: %.2f times (at most %.0f)\n", ratio,
              kMostRatio);
  if (!quiet.shown().empty()) {
    std::printf("the builds showed %zu messages, the first: %s\n", quiet.shown().size(),
                quiet.shown().front().text.c_str());
    return 1;
  }
  return ratio <= kMostRatio ? 0 : 1;
}
