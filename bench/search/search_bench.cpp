// Full-text search latency of the title runtime on titles compiled by MVCC14N.EXE from real text,
// beside SQLite FTS5 and Xapian over the same topics' plain text, in one run: per query class the
// median and p99 of building the whole ranked list and of the first result's highlights, warm
// and cold (the first query after opening); and opening a title plus its first query, with the
// process's peak memory, at two title sizes.
//
//   search_bench CORPUS WORKDIR        (bench/search/run.sh makes the corpus)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "corpus_title.h"
#include "fts5_peer.h"
#include "platform/mediaview/runtime/mediaview.h"
#include "query_sets.h"
#include "xapian_peer.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Keeps fractions of a millisecond, since the tables print three decimals. The steady clock does
// not jump when the system time is set.
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Collects samples and computes percentiles on demand by nearest rank, so a reported figure is a
// measured sample and not an average of two. At sorts a copy, which leaves the samples in the
// order they were taken.
struct Latency {
  std::vector<double> ms;
  double Median() const { return At(0.5); }
  double P99() const { return At(0.99); }
  double At(double q) const {
    // NaN marks an engine or class without samples. FasterPeer tests for it, and comparisons with
    // it are false, so a class without samples cannot meet its goals.
    if (ms.empty()) return NAN;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    // With 24 samples the median is rank 12, the lower of the middle two, and p99 is rank
    // ceil(23.76) = 24, the largest. The clamp keeps the rank between 1 and the sample count
    // before it becomes a zero-based index.
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
  }
};

// One engine's figures for one class.
struct EngineFigures {
  // The highlight samples can be fewer than the list samples, because a query without matches adds
  // none. For Xapian they stay empty.
  Latency list, highlight;
  std::uint64_t matches = 0;  // summed over the class's queries, one round
};

struct ClassFigures {
  EngineFigures ours, fts5, xapian;
};

struct Title {
  fs::path title, fts5, xapian;
};

// Writes, compiles and indexes a title of the given size once; later runs reuse it.
Title PrepareTitle(const fs::path& corpus, const fs::path& dir, std::uint64_t topics,
                   std::uint64_t rtfBytes) {
  Title t{dir / "Corpus.M14", dir / "fts5.db", dir / "xapian"};
  // iamglass is the file that identifies a Xapian database of the glass backend. Without Xapian
  // built in, its index is not asked for.
  const bool xapianReady = !bench::XapianPeerBuilt() || fs::exists(t.xapian / "iamglass");
  // Existence is the whole test: a changed corpus, topic count or RTF size takes effect only after
  // one of these outputs is deleted.
  if (fs::exists(t.title) && fs::exists(t.fts5) && xapianReady) return t;
  const bench::CorpusTitle written = bench::WriteCorpusTitle(corpus, dir, topics, rtfBytes);
  if (written.topics == 0) {
    std::fprintf(stderr, "the corpus is too small for a title of %llu topics\n",
                 static_cast<unsigned long long>(topics));
    std::exit(1);
  }
  std::printf("%s: %llu topics, %.1f MiB RTF; compiling and indexing\n", dir.c_str(),
              static_cast<unsigned long long>(written.topics),
              static_cast<double>(written.rtfBytes) / (1 << 20));
  // Redirected output is buffered, so without the flush this line could appear only after the long
  // compile and indexing.
  std::fflush(stdout);
  // The last topic's "next" jump names no topic: the compiler logs one error and still writes
  // the title.
  bench::SpawnOnce({std::string(SUITE_PROGRAM_DIR) + "/MVCC14N.EXE", written.mvp.string()});
  // The peers index in children: a spawned child's peak memory counts this process's pages, so
  // this process stays small.
  const std::string self = fs::canonical("/proc/self/exe").string();
  // Starts this same program in its --index mode; the argument order must match the one main reads
  // there.
  const bench::Run index = bench::SpawnOnce(
      {self, "--index", written.plainText.string(), t.fts5.string(), t.xapian.string()});
  // The compiler is judged by whether the title exists, since it logs an error even on a good run;
  // the indexing child is judged by its own result.
  if (!fs::exists(t.title) || !index.ok) {
    std::fprintf(stderr, "could not compile or index %s\n", dir.c_str());
    std::exit(1);
  }
  return t;
}

// The child's part: open the title, answer one query with its highlight set and the first
// result's highlights; prints the milliseconds of the open and of the rest. "-" opens nothing
// (the process's own footprint).
int OpenAndFirstQuery(const char* path, const char* query) {
  // Returns before any title is opened, so the run's peak memory is the baseline that PrintOpen
  // shows as the process alone.
  if (std::strcmp(path, "-") == 0) return 0;
  const auto start = Clock::now();
  HTITLE title = hMVTitleOpenEx(path, nullptr);
  const double openMs = MsSince(start);
  if (!title) return 1;
  // The clock restarts here, so the second figure covers the query, the lookup of the first result
  // and its highlights, but not the open.
  const auto queryStart = Clock::now();
  std::optional<MVHighlightSet> set;
  const auto list = hMVTopicListFromQuery(title, 0, query, std::nullopt, 0, &set);
  if (!list) return 1;
  if (lMVTopicListLength(list) > 0) hMVHighlightsInTopic(set, lMVTopicListLookup(list, 0));
  // PrintOpen reads the first two numbers back in this order; the match count after them is left
  // unread.
  std::printf("%.3f %.3f %d\n", openMs, MsSince(queryStart), lMVTopicListLength(list));
  MVTitleClose(title);
  return 0;
}

// Ours: the full ranked list with a highlight set; then the first result's highlights.
void RunOurs(HTITLE title, const std::string& query, EngineFigures& f, bool count) {
  // The query fills the set that the highlight call needs, so the cost of collecting it is part of
  // the list time. The second timing covers the first result alone.
  std::optional<MVHighlightSet> set;
  auto start = Clock::now();
  const auto list = hMVTopicListFromQuery(title, 0, query.c_str(), std::nullopt, 0, &set);
  f.list.ms.push_back(MsSince(start));
  if (count) f.matches += static_cast<std::uint64_t>(lMVTopicListLength(list));
  // There is no first result to mark, so the highlight sample is left out rather than recorded as
  // a near-zero time.
  if (lMVTopicListLength(list) == 0) return;
  start = Clock::now();
  hMVHighlightsInTopic(set, lMVTopicListLookup(list, 0));
  f.highlight.ms.push_back(MsSince(start));
}

void RunFts5(bench::Fts5Search& fts5, const std::string& query, EngineFigures& f, bool count) {
  std::vector<std::int64_t> rows;
  auto start = Clock::now();
  fts5.Ranked(query, rows);
  f.list.ms.push_back(MsSince(start));
  if (count) f.matches += rows.size();
  if (rows.empty()) return;
  start = Clock::now();
  fts5.Highlights(query, rows.front());
  f.highlight.ms.push_back(MsSince(start));
}

// Times the ranked query alone; the match total comes back through its own argument, apart from
// the top rows.
void RunXapian(bench::XapianSearch& xapian, const std::string& query, EngineFigures& f,
               bool count) {
  std::vector<std::uint64_t> top;
  std::uint64_t matches = 0;
  const auto start = Clock::now();
  xapian.Run(query, top, matches);
  f.list.ms.push_back(MsSince(start));
  if (count) f.matches += matches;
}

// Eight queries over 15 rounds give 120 samples, whose p99 is the 119th, the second largest. More
// rounds make p99 less dependent on a single outlier.
constexpr int kWarmRounds = 15;
// Eight queries over 3 rounds give 24 samples, so the cold p99 is simply the slowest one.
constexpr int kColdRounds = 3;

// Keeps the engines open across all rounds and runs them in turn on each query, so a slow spell of
// the machine tends to touch all of them rather than one.
std::vector<ClassFigures> MeasureWarm(const Title& t, const std::vector<bench::QueryClass>& classes) {
  std::vector<ClassFigures> figures(classes.size());
  HTITLE title = hMVTitleOpenEx(t.title.c_str(), nullptr);
  bench::Fts5Search fts5(t.fts5.string());
  auto xapian = bench::OpenXapian(t.xapian.string());
  ClassFigures discarded;
  for (int round = -1; round < kWarmRounds; ++round) {  // round -1 warms the caches up
    for (std::size_t c = 0; c < classes.size(); ++c) {
      // The warm-up round goes through the same calls but writes to a throwaway record, so its
      // samples do not reach the tables.
      ClassFigures& f = round < 0 ? discarded : figures[c];
      for (const bench::BenchQuery& q : classes[c].queries) {
        // Matches are counted in round 0 alone; counting in each round would multiply the totals
        // by 15.
        RunOurs(title, q.ours, f.ours, round == 0);
        RunFts5(fts5, q.fts5, f.fts5, round == 0);
        // Without an open Xapian database its samples stay empty and its columns print as NaN.
        if (xapian) RunXapian(*xapian, q.xapian, f.xapian, round == 0);
      }
    }
  }
  MVTitleClose(title);
  return figures;
}

// Opens and closes the engines anew for each query. The query times leave the opening out; the
// title's opening times go to opens, one per query and round across all classes.
std::vector<ClassFigures> MeasureCold(const Title& t, const std::vector<bench::QueryClass>& classes,
                                      Latency& opens) {
  std::vector<ClassFigures> figures(classes.size());
  for (int round = 0; round < kColdRounds; ++round) {
    for (std::size_t c = 0; c < classes.size(); ++c) {
      for (const bench::BenchQuery& q : classes[c].queries) {
        const auto start = Clock::now();
        HTITLE title = hMVTitleOpenEx(t.title.c_str(), nullptr);
        opens.ms.push_back(MsSince(start));
        RunOurs(title, q.ours, figures[c].ours, false);
        MVTitleClose(title);
        {
          // The block closes the FTS5 connection before Xapian is opened, so the two are not open
          // together.
          bench::Fts5Search fts5(t.fts5.string());
          RunFts5(fts5, q.fts5, figures[c].fts5, false);
        }
        if (auto xapian = bench::OpenXapian(t.xapian.string()))
          RunXapian(*xapian, q.xapian, figures[c].xapian, false);
      }
    }
  }
  return figures;
}

// Chooses the faster peer separately for the median and for p99, so a table row can be measured
// against FTS5 in one column and Xapian in the other. With 1.2 ms for FTS5 and 0.8 ms for Xapian
// the result is 0.8; with NaN for Xapian it is 1.2.
double FasterPeer(const EngineFigures& fts5, const EngineFigures& xapian, bool p99) {
  const double a = p99 ? fts5.list.P99() : fts5.list.Median();
  const double b = p99 ? xapian.list.P99() : xapian.list.Median();
  return std::isnan(b) ? a : std::min(a, b);
}

void PrintTable(const char* heading, const std::vector<bench::QueryClass>& classes,
                const std::vector<ClassFigures>& figures) {
  std::printf("\n%s: full ranked list, milliseconds (median / p99)\n", heading);
  std::printf("  %-16s %17s %17s %17s %13s %13s  %s\n", "class", "ours", "FTS5", "Xapian",
              "med/faster", "p99/faster", "goals");
  for (std::size_t c = 0; c < classes.size(); ++c) {
    const ClassFigures& f = figures[c];
    const double medPeer = FasterPeer(f.fts5, f.xapian, false);
    const double p99Peer = FasterPeer(f.fts5, f.xapian, true);
    // The goal hangs on the class name: "prefix wildcard" and "? wildcard" get 50 ms, the others
    // 10 ms. Renaming a class in MakeQueryClasses can change its goal.
    const bool wildcard = classes[c].name.find("wildcard") != std::string::npos;
    const double p99Goal = wildcard ? 50 : 10;
    // All three conditions must hold. Ours at 0.8 / 4.0 ms against 1.0 / 5.0 ms is met with both
    // ratios at 0.80; a p99 of 12 ms fails outside the wildcard classes even if the peers are
    // slower.
    const bool met = f.ours.list.Median() <= medPeer && f.ours.list.P99() <= p99Peer &&
                     f.ours.list.P99() < p99Goal;
    std::printf("  %-16s %8.3f / %6.3f %8.3f / %6.3f %8.3f / %6.3f %13.2f %13.2f  %s\n",
                classes[c].name.c_str(), f.ours.list.Median(), f.ours.list.P99(),
                f.fts5.list.Median(), f.fts5.list.P99(), f.xapian.list.Median(),
                f.xapian.list.P99(), f.ours.list.Median() / medPeer, f.ours.list.P99() / p99Peer,
                met ? "met" : "NOT met");
  }
  std::printf("  first result's highlights (median / p99): ours beside FTS5 highlight()\n");
  for (std::size_t c = 0; c < classes.size(); ++c) {
    const ClassFigures& f = figures[c];
    std::printf("  %-16s %8.3f / %6.3f %8.3f / %6.3f %13.2f %13.2f\n", classes[c].name.c_str(),
                f.ours.highlight.Median(), f.ours.highlight.P99(), f.fts5.highlight.Median(),
                f.fts5.highlight.P99(), f.ours.highlight.Median() / f.fts5.highlight.Median(),
                f.ours.highlight.P99() / f.fts5.highlight.P99());
  }
}

// Needs the warm figures, because the cold runs do not count matches. Differing totals show where
// the engines did not answer the same question.
void PrintClasses(const std::vector<bench::QueryClass>& classes,
                  const std::vector<ClassFigures>& warm) {
  std::printf("\nquery classes (matches summed over the class's queries: ours / FTS5 / Xapian)\n");
  for (std::size_t c = 0; c < classes.size(); ++c) {
    // A class drawn from the index can be empty, and front() on an empty vector is undefined, so a
    // dash stands in.
    std::printf("  %-16s %2zu queries  %8llu / %8llu / %8llu  e.g. %s", classes[c].name.c_str(),
                classes[c].queries.size(), static_cast<unsigned long long>(warm[c].ours.matches),
                static_cast<unsigned long long>(warm[c].fts5.matches),
                static_cast<unsigned long long>(warm[c].xapian.matches),
                classes[c].queries.empty() ? "-" : classes[c].queries.front().ours.c_str());
    if (!classes[c].peerForm.empty()) std::printf("  (peers: %s)", classes[c].peerForm.c_str());
    std::printf("\n");
  }
}

// Opening a title and its first query in a fresh process, the best of a few runs, with the
// process's peak memory.
void PrintOpen(const std::string& self, const char* name, const fs::path& title,
               const fs::path& work) {
  const fs::path out = work / "open-first.txt";
  double bestOpen = 1e9, bestQuery = 1e9;
  long peak = 0;
  for (int i = 0; i < 5; ++i) {
    const bench::Run run = bench::SpawnOnce(
        {self, "--open-first", title.string(), "software"}, out.string());
    double openMs = 0, queryMs = 0;
    std::ifstream(out) >> openMs >> queryMs;
    // Compares the sums, so that both printed times come from the same run: 3 + 9 ms beats 2 + 11
    // ms, although the latter opened faster.
    if (run.ok && openMs + queryMs < bestOpen + bestQuery) {
      bestOpen = openMs;
      bestQuery = queryMs;
    }
    // Memory takes the highest of the runs while the times take the best, so the two can come from
    // different runs.
    peak = std::max(peak, run.peakKib);
  }
  const bench::Run bare = bench::SpawnOnce({self, "--open-first", "-", "-"});
  std::printf("  %-6s %8.1f MiB title: open %.2f ms + first query and highlights %.2f ms = %.2f ms"
              " (goal < 100); peak %.1f MiB (process alone %.1f MiB)\n",
              name, static_cast<double>(fs::file_size(title)) / (1 << 20), bestOpen, bestQuery,
              bestOpen + bestQuery, static_cast<double>(peak) / 1024,
              static_cast<double>(bare.peakKib) / 1024);
}

}  // namespace

// The child modes are recognised first, by argument count and flag, because their counts of 4 and
// 5 would otherwise fall into the usage error.
int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--open-first") == 0)
    return OpenAndFirstQuery(argv[2], argv[3]);
  if (argc == 5 && std::strcmp(argv[1], "--index") == 0) {
    // Queried at its fastest: one segment, as after a full build.
    if (!bench::WriteFts5Index(argv[2], argv[3], /*contentless=*/false, /*optimized=*/true))
      return 1;
    return bench::XapianPeerBuilt() ? bench::IndexWithXapian(argv[2], argv[4]) : 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: search_bench CORPUS WORKDIR\n");
    return 2;
  }
  const std::string self = fs::canonical("/proc/self/exe").string();
  const fs::path work = argv[2];
  // Both sizes allow about 10 KiB of RTF per topic, so the large title differs in its number of
  // topics and not in their length. PrepareTitle ends the program on failure, so the titles need
  // no check here.
  const Title small = PrepareTitle(argv[1], work / "search-small", 1000, 10u << 20);
  const Title large = PrepareTitle(argv[1], work / "search-large", 10000, 100u << 20);
  if (!bench::XapianPeerBuilt()) std::printf("Xapian: not built (install libxapian-dev)\n");

  // The fresh-process runs come before this process opens an index or a title, since its own pages
  // count towards a child's peak memory.
  std::printf("\nopening a title and answering its first query (fresh process, best of 5)\n");
  PrintOpen(self, "small", small.title, work);
  PrintOpen(self, "large", large.title, work);

  // The queries are drawn from the large title's index and run on that title alone; the small one
  // serves just the opening comparison.
  bench::Fts5Search vocabulary(large.fts5.string());
  const std::vector<bench::QueryClass> classes = bench::MakeQueryClasses(vocabulary);
  const std::vector<ClassFigures> warm = MeasureWarm(large, classes);
  PrintClasses(classes, warm);
  PrintTable("warm (title open, caches warm)", classes, warm);
  Latency opens;
  const std::vector<ClassFigures> cold = MeasureCold(large, classes, opens);
  PrintTable("cold (first query after opening; the file in the system's page cache)", classes,
             cold);
  std::printf("\nopening the large title in this process: median %.3f ms, p99 %.3f ms\n",
              opens.Median(), opens.P99());
  return 0;
}
