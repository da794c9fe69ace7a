#!/usr/bin/env bash
# Builds the title runtime's search benchmark and the title compiler, gathers the corpus of real
# text (bench/common/gather_corpus.sh), and runs the runtime, SQLite FTS5 and Xapian on the same
# topics. Titles and peer indexes are kept in WORK_DIR between runs (delete it to make them anew).
#   BUILD_DIR (default build/default)   WORK_DIR (default $BUILD_DIR/search-bench-data)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build/default}
if ! dpkg-query -W -f='${Status}' libxapian-dev 2>/dev/null | grep -q "install ok installed"; then
  apt-get install -y -qq --no-install-recommends libxapian-dev >/dev/null
fi
# Configured again so a Xapian installed since the last configure is found.
if [ -f "$build/CMakeCache.txt" ]; then cmake "$build" >/dev/null; else cmake --preset default >/dev/null; fi
cmake --build "$build" --target search_bench mvcc14n
work=${WORK_DIR:-$build/search-bench-data}
mkdir -p "$work"
bash bench/common/gather_corpus.sh "$work/corpus.txt"
"$build/bench/search_bench" "$work/corpus.txt" "$work"
