// Reading RTF into the model, timed beside a plain byte scan of the same bytes (the memory
// bandwidth limit) and beside outside converters run on the same files in the same run.
//
//   bench_rtf_reader [--peer NAME=COMMAND]... FILE...
//
// COMMAND is run through the shell with {} replaced by the file's path; its best time over a
// few runs is compared with the reader's best time. Where a file is at least twice the size of
// the one before it, the growth line shows whether reading time stays linear in the size.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtf/rtf.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Peer {
  std::string name;
  std::string command;
};

struct FileResult {
  std::string path;
  std::size_t bytes = 0;
  double coldSeconds = 0;  // the first read, into memory the process has not used yet
  double readSeconds = 0;
  double scanSeconds = 0;
  std::vector<double> peerSeconds;  // per peer; negative when the peer failed
};

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << path << "\n";
    std::exit(2);
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The best of repeated runs, repeating until about `budget` seconds have passed (at least 3).
template <typename Work>
double BestTime(Work&& work, double budget) {
  double best = std::numeric_limits<double>::max();
  const auto start = Clock::now();
  for (int run = 0;; ++run) {
    const auto before = Clock::now();
    work();
    const double seconds = std::chrono::duration<double>(Clock::now() - before).count();
    best = std::min(best, seconds);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (run >= 2 && elapsed >= budget) return best;
  }
}

// Reading only: the document is freed outside the timed part.
double TimeOneRead(const std::string& input) {
  const auto before = Clock::now();
  rtf::ReadResult result = rtf::Read(input);
  const double seconds = std::chrono::duration<double>(Clock::now() - before).count();
  if (!result.ok()) {
    std::cerr << "read failed: " << result.error->message << "\n";
    std::exit(3);
  }
  if (result.document->blocks.empty()) std::cerr << "warning: the document has no blocks\n";
  return seconds;
}

double TimeReader(const std::string& input) {
  double best = std::numeric_limits<double>::max();
  const auto start = Clock::now();
  for (int run = 0; run < 3 || std::chrono::duration<double>(Clock::now() - start).count() < 2.0;
       ++run) {
    best = std::min(best, TimeOneRead(input));
  }
  return best;
}

// Folds every byte into a checksum, eight at a time: one pass over the input at the speed the
// memory delivers it, the bound no reader can beat.
double TimeByteScan(const std::string& input) {
  std::uint64_t sum = 0;
  const double seconds = BestTime(
      [&] {
        std::uint64_t folded = 0;
        std::size_t i = 0;
        for (; i + 8 <= input.size(); i += 8) {
          std::uint64_t word;
          std::memcpy(&word, input.data() + i, 8);
          folded ^= word;
        }
        for (; i < input.size(); ++i) folded ^= static_cast<unsigned char>(input[i]);
        sum += folded;
      },
      0.5);
  if (sum == 0) std::cerr << "note: the checksum is zero\n";
  return seconds;
}

double TimePeer(const Peer& peer, const std::string& path) {
  std::string command = peer.command;
  for (std::size_t at = command.find("{}"); at != std::string::npos; at = command.find("{}")) {
    command.replace(at, 2, "'" + path + "'");
  }
  command += " >/dev/null 2>&1";
  double best = std::numeric_limits<double>::max();
  for (int run = 0; run < 3; ++run) {
    const auto before = Clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    best = std::min(best, std::chrono::duration<double>(Clock::now() - before).count());
    if (best > 20) break;  // slow peers run once: the ratio is far from the line anyway
  }
  return best;
}

void PrintReport(const std::vector<FileResult>& results, const std::vector<Peer>& peers) {
  std::printf("%-28s %8s %9s %9s %8s %10s %8s\n", "file", "MB", "cold ms", "read ms", "MB/s",
              "scan ms", "GB/s");
  for (const FileResult& r : results) {
    const double megabytes = static_cast<double>(r.bytes) / 1e6;
    std::printf("%-28s %8.2f %9.2f %9.2f %8.0f %10.3f %8.2f\n", r.path.c_str(), megabytes,
                r.coldSeconds * 1e3, r.readSeconds * 1e3, megabytes / r.readSeconds,
                r.scanSeconds * 1e3, megabytes / 1e3 / r.scanSeconds);
  }
  std::printf(
      "(read: best of repeated reads; cold: the first read; scan: one pass over the bytes)\n");
  bool allMet = true;
  for (std::size_t p = 0; p < peers.size(); ++p) {
    std::printf("\npeer %s\n", peers[p].name.c_str());
    for (const FileResult& r : results) {
      const double peer = r.peerSeconds[p];
      if (peer < 0) {
        std::printf("  %-28s failed\n", r.path.c_str());
        continue;
      }
      const double ratio = peer / r.readSeconds;
      std::printf("  %-28s %10.1f ms   reader is %.0fx faster\n", r.path.c_str(), peer * 1e3,
                  ratio);
    }
  }
  if (!peers.empty()) {
    std::printf("\nagainst the fastest peer (target: at least 10x)\n");
    for (const FileResult& r : results) {
      double fastest = std::numeric_limits<double>::max();
      for (double seconds : r.peerSeconds) {
        if (seconds >= 0) fastest = std::min(fastest, seconds);
      }
      if (fastest == std::numeric_limits<double>::max()) continue;
      const double ratio = fastest / r.readSeconds;
      allMet = allMet && ratio >= 10;
      std::printf("  %-28s %.0fx %s\n", r.path.c_str(), ratio, ratio >= 10 ? "met" : "NOT MET");
    }
  }
  if (results.size() >= 2) {
    std::printf("\ngrowth (target: time grows at most 1.1x as fast as size)\n");
    for (std::size_t i = 1; i < results.size(); ++i) {
      const double sizeRatio =
          static_cast<double>(results[i].bytes) / static_cast<double>(results[i - 1].bytes);
      if (sizeRatio < 2) continue;  // the next series starts again small
      const double timeRatio = results[i].readSeconds / results[i - 1].readSeconds;
      const bool linear = timeRatio <= 1.1 * sizeRatio;
      allMet = allMet && linear;
      std::printf("  %s -> %s: size x%.2f, time x%.2f %s\n", results[i - 1].path.c_str(),
                  results[i].path.c_str(), sizeRatio, timeRatio, linear ? "met" : "NOT MET");
    }
  }
  std::printf("\n%s\n", allMet ? "all targets met" : "some targets NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Keep freed memory in the process, as a compiler reading topic after topic does; otherwise
  // the allocator's size-dependent trimming makes large files pay page faults small ones do not.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
#endif
  std::vector<Peer> peers;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--peer" && i + 1 < argc) {
      const std::string spec = argv[++i];
      const std::size_t equals = spec.find('=');
      if (equals == std::string::npos) {
        std::cerr << "--peer wants NAME=COMMAND\n";
        return 2;
      }
      peers.push_back({spec.substr(0, equals), spec.substr(equals + 1)});
    } else {
      paths.push_back(argument);
    }
  }
  if (paths.empty()) {
    std::cerr << "usage: bench_rtf_reader [--peer NAME=COMMAND]... FILE...\n";
    return 2;
  }
  std::vector<FileResult> results;
  for (const std::string& path : paths) {
    const std::string input = ReadWholeFile(path);
    FileResult result{
        path, input.size(), TimeOneRead(input), TimeReader(input), TimeByteScan(input), {}};
    for (const Peer& peer : peers) result.peerSeconds.push_back(TimePeer(peer, path));
    results.push_back(std::move(result));
  }
  PrintReport(results, peers);
  return 0;
}
