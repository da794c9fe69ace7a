// Word-wheel routines on a keyword index of 100,000 keywords (one- to three-word phrases of
// made-up words, mixed case, on 2,000 topics), written with the title writer the compiler uses.
// Measured: lMVWordWheelPrefix on 1,000 typed prefixes (one to eight characters of a keyword in
// another case, and as many that match nothing), nMVWordWheelLookup of a keyword,
// nMVKeyIndexGetCount + lMVKeyIndexGetAddrs of a keyword, and opening the word wheel. Peer of the
// prefix lookup: std::lower_bound on the folded keywords sorted in memory, the bound for a lookup
// that has to fold the text and search. Set KEEP=1 to keep the title file.
// Target: a prefix lookup under 50 µs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/mediaview/format/fulltext.h"
#include "platform/mediaview/format/title_writer.h"
#include "platform/mediaview/runtime/mediaview.h"

namespace {

// Times keyword lookups in a title file against a binary search over the same keywords held in
// memory. The benchmarks share one fixture, built by the first call to Title(), which generates
// the keywords, writes them to a temporary title file and opens it with its word wheel. Each
// benchmark fetches the fixture before its loop, so building it is not timed. The reporter keeps
// the times as they are printed, and main then compares the prefix lookup with its peer and closes
// the handles.
constexpr std::size_t kKeywords = 100'000;
constexpr std::uint32_t kTopics = 2'000;
constexpr std::size_t kPrefixes = 1'000;

// The wheel was opened from the title, so main closes it first. The keywords stay in the order
// they were generated, while folded is sorted for the binary search.
struct Fixture {
  std::string path;
  HTITLE title = nullptr;
  HWORDWHEEL wheel = nullptr;
  std::vector<std::string> folded;  // the peer's sorted keywords
  std::vector<std::string> keywords;
  std::vector<std::string> prefixes;
};

std::string MadeUpWord(std::mt19937& random) {
  static const char* kSyllables[] = {"ka", "lo", "mi", "ter", "sun", "bra", "vel", "os", "qui",
                                     "ne", "dor", "zi", "pha", "el", "rin", "tu", "gam", "ex"};
  std::string word;
  const int syllables = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < syllables; ++i) word += kSyllables[random() % std::size(kSyllables)];
  // Every syllable starts with a lower-case ASCII letter, so subtracting 32 gives its capital:
  // "kalo" becomes "Kalo".
  if (random() % 4 == 0) word[0] = static_cast<char>(word[0] - 32);  // some capitalised
  return word;
}

std::string OtherCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// Builds the fixture once and returns that same object on every later call. The fixed seed gives
// each run the same keywords and prefixes, and a failed step aborts, so no benchmark runs on a
// partial index.
Fixture& Title() {
  static Fixture fixture = [] {
    Fixture made;
    std::mt19937 random(14);
    std::set<std::string> foldedSeen;
    while (made.keywords.size() < kKeywords) {
      std::string keyword = MadeUpWord(random);
      for (int extra = static_cast<int>(random() % 3); extra > 0; --extra) {
        keyword += " " + MadeUpWord(random);
      }
      // Keywords that differ only by folding count as one and are drawn again. The length check
      // after opening relies on this, since it expects exactly kKeywords entries.
      if (foldedSeen.insert(titlefile::FoldWord(keyword)).second) made.keywords.push_back(keyword);
    }
    made.folded.assign(foldedSeen.begin(), foldedSeen.end());

    made.path = (std::filesystem::temp_directory_path() / "wordwheel_bench.M14").string();
    std::filesystem::remove(made.path);
    auto writer = titlefile::TitleWriter::Create(made.path, {});
    if (!writer.ok()) std::abort();
    const std::uint32_t index = (*writer)->DeclareKeywordIndex("K", "Keywords");
    std::vector<titlefile::TopicInput> topics(kTopics);
    for (std::size_t i = 0; i < made.keywords.size(); ++i) {
      // Each keyword gets one to three draws of a topic, and the same topic can come up twice.
      // Topics are added only after this loop, because any keyword may land on any of them.
      for (std::uint32_t on = 0, n = 1 + random() % 3; on < n; ++on) {
        topics[random() % kTopics].keywords.emplace_back(index, made.keywords[i]);
      }
    }
    for (const auto& topic : topics) {
      if (!(*writer)->AddTopic(topic).ok()) std::abort();
    }
    if (!(*writer)->Finish({titlefile::CharStyle{}}, 0).ok()) std::abort();
    // Destroys the writer before the file is opened for reading.
    writer->reset();

    made.title = hMVTitleOpenEx(made.path.c_str(), nullptr);
    made.wheel = hMVWordWheelOpenTitle(made.title, "|K");
    if (!made.wheel || lMVWordWheelLength(made.wheel) != static_cast<std::int32_t>(kKeywords)) {
      std::abort();
    }
    for (std::size_t i = 0; i < kPrefixes; ++i) {
      const std::string& keyword = made.keywords[random() % made.keywords.size()];
      // A keyword shorter than the drawn length is used whole. From "Kalo" with length 3 comes
      // "KAL", or "KAL#" when i is odd.
      std::string prefix = OtherCase(keyword.substr(0, 1 + random() % 8));
      if (i % 2) prefix += "#";  // no keyword holds "#": matches nothing
      made.prefixes.push_back(prefix);
    }
    return made;
  }();
  return fixture;
}

void BM_WordWheelPrefix(benchmark::State& state) {
  Fixture& f = Title();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lMVWordWheelPrefix(f.wheel, f.prefixes[i++ % kPrefixes].c_str()));
  }
}
BENCHMARK(BM_WordWheelPrefix)->Unit(benchmark::kMicrosecond);

void BM_SortedVectorPrefix(benchmark::State& state) {
  Fixture& f = Title();
  std::size_t i = 0;
  std::string folded;
  for (auto _ : state) {
    titlefile::FoldWordInto(f.prefixes[i++ % kPrefixes], folded);
    // The first folded keyword not less than the prefix is where its matches would begin, so one
    // search answers the lookup.
    benchmark::DoNotOptimize(std::lower_bound(f.folded.begin(), f.folded.end(), folded));
  }
}
BENCHMARK(BM_SortedVectorPrefix)->Unit(benchmark::kMicrosecond);

void BM_WordWheelLookup(benchmark::State& state) {
  Fixture& f = Title();
  std::array<char, 261> buffer{};
  std::int32_t i = 0;
  for (auto _ : state) {
    // The stride shares no factor with 100,000, so every index is visited before one repeats, and
    // neighbouring calls land far apart: 95,028 is followed by 2,947.
    i = (i + 7919) % static_cast<std::int32_t>(kKeywords);
    benchmark::DoNotOptimize(nMVWordWheelLookup(f.wheel, i, buffer, 261));
  }
}
BENCHMARK(BM_WordWheelLookup)->Unit(benchmark::kMicrosecond);

void BM_KeyIndexAddresses(benchmark::State& state) {
  Fixture& f = Title();
  // A keyword was put on at most three topics, so 16 addresses are enough for any count.
  std::array<ADDR, 16> addresses{};
  std::size_t i = 0;
  for (auto _ : state) {
    const char* keyword = f.keywords[(i += 7919) % kKeywords].c_str();
    const std::int32_t count = nMVKeyIndexGetCount(f.wheel, keyword);
    benchmark::DoNotOptimize(lMVKeyIndexGetAddrs(f.wheel, keyword, 0, count, addresses));
  }
}
BENCHMARK(BM_KeyIndexAddresses)->Unit(benchmark::kMicrosecond);

void BM_WordWheelOpen(benchmark::State& state) {
  Fixture& f = Title();
  // Opens and closes a second wheel on the title while the fixture's own stays open.
  for (auto _ : state) MVWordWheelClose(hMVWordWheelOpenTitle(f.title, "|K"));
}
BENCHMARK(BM_WordWheelOpen)->Unit(benchmark::kMicrosecond);

class TargetReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Times arrive in the run's own unit: 250 ns becomes 250 * 1e6 / 1e9 = 0.25. A later run of
    // the same name replaces the earlier time.
    for (const Run& run : runs) {
      // Per iteration, in microseconds.
      times_[run.benchmark_name()] =
          run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  void PrintSummary() const {
    const auto prefix = times_.find("BM_WordWheelPrefix");
    const auto peer = times_.find("BM_SortedVectorPrefix");
    // Without both times, as when a filter leaves one benchmark out, there is no ratio to print.
    if (prefix == times_.end() || peer == times_.end() || peer->second <= 0) return;
    std::printf("\nprefix lookup on %zu keywords: %.2f us (target under 50 us: %s), %.1fx the "
                "in-memory sorted vector\n",
                kKeywords, prefix->second, prefix->second < 50 ? "met" : "missed",
                prefix->second / peer->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TargetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  // If no benchmark asked for the fixture, this call builds it just to close it again.
  Fixture& f = Title();
  MVWordWheelClose(f.wheel);
  MVTitleClose(f.title);
  // Only the presence of KEEP counts, so KEEP=0 keeps the file too.
  if (!std::getenv("KEEP")) std::filesystem::remove(f.path);
  return 0;
}
