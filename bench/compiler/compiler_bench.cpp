// Compile throughput, peak memory and title size of MVCC14N.EXE on titles made from real text,
// against SQLite FTS5 (contentless) and Xapian indexing the same plain text, all in one run.
// Every contender runs as its own process so its peak memory is its own.
//
//   compiler_bench CORPUS WORKDIR        (bench/compiler/run.sh makes the corpus)
#include <sched.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "child_process.h"
#include "corpus_title.h"
#include "fts5_peer.h"
#include "xapian_peer.h"

namespace {
namespace fs = std::filesystem;

using bench::Run;
using bench::SpawnOnce;

// Restricts this process (and so the children it starts next) to its first `cores` processors;
// 0 restores all it had. The goal must hold on a small machine, not only on this one.
void LimitCores(int cores) {
  static const cpu_set_t all = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return set;
  }();
  cpu_set_t set = all;
  if (cores > 0) {
    CPU_ZERO(&set);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < cores; ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &set);
        ++kept;
      }
    }
  }
  sched_setaffinity(0, sizeof set, &set);
}

// The faster of two runs; a failed run never wins.
Run Faster(const Run& a, const Run& b) { return b.ok && (!a.ok || b.seconds < a.seconds) ? b : a; }

// The fastest of a few runs of each command, taken in turn: the machine may be busy with other
// work (on a shared virtual machine one run in three can take half as long again), and taking
// turns exposes both commands to the same spells of it. `cores` > 0 runs the children on that
// many processors only.
std::pair<Run, Run> SpawnInTurn(const std::vector<std::string>& first,
                                const std::vector<std::string>& second, int times, int cores = 0) {
  LimitCores(cores);
  std::pair<Run, Run> best;
  for (int i = 0; i < times; ++i) {
    best.first = Faster(best.first, SpawnOnce(first));
    best.second = Faster(best.second, SpawnOnce(second));
  }
  LimitCores(0);
  return best;
}

constexpr int kSmallMachineCores = 2;

int IndexWithFts5(const std::string& text, const std::string& dbPath) {
  return bench::WriteFts5Index(text, dbPath, /*contentless=*/true, /*optimized=*/false) ? 0 : 1;
}

// The size FTS5's index has at its most compact (after 'optimize'), measured apart from the timing.
std::uintmax_t OptimisedFts5Size(const std::string& dbPath) {
  sqlite3* db = nullptr;
  sqlite3_open(dbPath.c_str(), &db);
  sqlite3_exec(db, "INSERT INTO t(t) VALUES('optimize'); VACUUM;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return fs::file_size(dbPath);
}


std::uintmax_t TreeSize(const fs::path& path) {
  if (fs::is_regular_file(path)) return fs::file_size(path);
  std::uintmax_t size = 0;
  for (const auto& entry : fs::recursive_directory_iterator(path)) {
    if (entry.is_regular_file()) size += entry.file_size();
  }
  return size;
}

std::uintmax_t TitleIndexBytes(const fs::path& title) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(title.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(
      db,
      "SELECT sum(pgsize) FROM dbstat WHERE name IN ('ft_blocks', 'sqlite_autoindex_ft_blocks_1')",
      -1, &query, nullptr);
  std::uintmax_t size = sqlite3_step(query) == SQLITE_ROW
                            ? static_cast<std::uintmax_t>(sqlite3_column_int64(query, 0))
                            : 0;
  sqlite3_finalize(query);
  sqlite3_close(db);
  return size;
}

double Mib(std::uintmax_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

struct Scale {
  const char* name;
  std::uint64_t topics;
  std::uint64_t rtfBytes;
};

struct Figures {
  bench::CorpusTitle title;
  Run compile, fts5, xapian;
  Run compileSmall, fts5Small;  // on kSmallMachineCores processors
  std::uintmax_t titleBytes = 0, indexBytes = 0, fts5Bytes = 0, xapianBytes = 0;
};

Figures Measure(const Scale& scale, const fs::path& corpus, const fs::path& work,
                const std::string& self) {
  Figures f;
  const fs::path dir = work / scale.name;
  f.title = bench::WriteCorpusTitle(corpus, dir, scale.topics, scale.rtfBytes);
  if (f.title.topics == 0) {
    std::fprintf(stderr, "the corpus is too small for the %s title\n", scale.name);
    std::exit(1);
  }
  const std::vector<std::string> compile = {std::string(SUITE_PROGRAM_DIR) + "/MVCC14N.EXE",
                                            f.title.mvp.string()};
  const std::vector<std::string> fts5 = {self, "--fts5", f.title.plainText.string(),
                                         (dir / "fts5.db").string()};
  constexpr int kTimes = 5;
  std::tie(f.compileSmall, f.fts5Small) = SpawnInTurn(compile, fts5, kTimes, kSmallMachineCores);
  std::tie(f.compile, f.fts5) = SpawnInTurn(compile, fts5, kTimes);
  f.titleBytes = fs::file_size(dir / "Corpus.M14");
  f.indexBytes = TitleIndexBytes(dir / "Corpus.M14");
  f.fts5Bytes = OptimisedFts5Size((dir / "fts5.db").string());
  if (bench::XapianPeerBuilt()) {
    f.xapian = SpawnOnce({self, "--xapian", f.title.plainText.string(), (dir / "xapian").string()});
    f.xapianBytes = TreeSize(dir / "xapian");
  }
  return f;
}

void Print(const Scale& scale, const Figures& f) {
  const double rtfMib = Mib(f.title.rtfBytes);
  std::printf("\n%s title: %llu topics, %.1f MiB RTF, %.1f MiB plain text\n", scale.name,
              static_cast<unsigned long long>(f.title.topics), rtfMib, Mib(f.title.textBytes));
  std::printf("  %-22s %9s %8s %10s %11s %12s\n", "", "seconds", "CPU s", "MiB/s RTF", "peak MiB",
              "size MiB");
  std::printf("  %-22s %9.2f %8.2f %10.1f %11.1f %12.1f (title %.1f)%s\n", "MVCC14N.EXE compile",
              f.compile.seconds, f.compile.cpuSeconds, rtfMib / f.compile.seconds,
              f.compile.peakKib / 1024.0, Mib(f.indexBytes), Mib(f.titleBytes),
              f.compile.ok ? "" : "  FAILED");
  std::printf("  %-22s %9.2f %8.2f %10s %11.1f %12.1f%s\n", "FTS5 contentless", f.fts5.seconds,
              f.fts5.cpuSeconds, "-", f.fts5.peakKib / 1024.0, Mib(f.fts5Bytes),
              f.fts5.ok ? "" : "  FAILED");
  if (bench::XapianPeerBuilt()) {
    std::printf("  %-22s %9.2f %8.2f %10s %11.1f %12.1f%s\n", "Xapian", f.xapian.seconds,
                f.xapian.cpuSeconds, "-", f.xapian.peakKib / 1024.0, Mib(f.xapianBytes),
                f.xapian.ok ? "" : "  FAILED");
  } else {
    std::printf("  Xapian: not built (install libxapian-dev)\n");
  }
  std::printf("  compile time / FTS5 time:        %.2f (goal < 1)\n",
              f.compile.seconds / f.fts5.seconds);
  std::printf("  compile CPU / FTS5 CPU:          %.2f (the compile runs on several threads)\n",
              f.compile.cpuSeconds / f.fts5.cpuSeconds);
  std::printf(
      "  on %d cores: compile %.2f s (CPU %.2f s), FTS5 %.2f s; compile / FTS5 %.2f (goal < 1)\n",
      kSmallMachineCores, f.compileSmall.seconds, f.compileSmall.cpuSeconds, f.fts5Small.seconds,
      f.compileSmall.seconds / f.fts5Small.seconds);
  std::printf("  index size / FTS5 index size:    %.2f (goal <= 1)\n",
              static_cast<double>(f.indexBytes) / static_cast<double>(f.fts5Bytes));
  std::printf("  title size / RTF size:           %.2f\n",
              static_cast<double>(f.titleBytes) / static_cast<double>(f.title.rtfBytes));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--fts5") == 0) return IndexWithFts5(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "--xapian") == 0) {
    return bench::IndexWithXapian(argv[2], argv[3]);
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: compiler_bench CORPUS WORKDIR\n");
    return 2;
  }
  const std::string self = fs::canonical("/proc/self/exe").string();
  const Scale small{"small", 1000, 10u << 20};
  const Scale medium{"medium", 5000, 50u << 20};
  const Scale large{"large", 10000, 100u << 20};
  const Figures a = Measure(small, argv[1], argv[2], self);
  Print(small, a);
  const Figures m = Measure(medium, argv[1], argv[2], self);
  Print(medium, m);
  const Figures b = Measure(large, argv[1], argv[2], self);
  Print(large, b);
  std::printf(
      "\npeak compile memory: small %.1f MiB, medium %.1f MiB, large %.1f MiB "
      "(bounded by the 64 MiB posting budget once a title reaches it)\n",
      a.compile.peakKib / 1024.0, m.compile.peakKib / 1024.0, b.compile.peakKib / 1024.0);
  std::printf(
      "\nlarge / small: RTF %.1fx, compile time %.1fx (on %d cores %.1fx; goal <= 11x for 10x), "
      "peak memory %.2fx\n",
      static_cast<double>(b.title.rtfBytes) / static_cast<double>(a.title.rtfBytes),
      b.compile.seconds / a.compile.seconds, kSmallMachineCores,
      b.compileSmall.seconds / a.compileSmall.seconds,
      static_cast<double>(b.compile.peakKib) / static_cast<double>(a.compile.peakKib));
  return a.compile.ok && b.compile.ok ? 0 : 1;
}
