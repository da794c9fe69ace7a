#!/usr/bin/env bash
# Builds the title compiler and its benchmark, gathers a corpus of real text from this machine
# (licences, package documentation and manual pages; repeated paragraphs are skipped when the
# titles are made), and runs MVCC14N.EXE, SQLite FTS5 and Xapian on the same topics.
#   BUILD_DIR (default build/default)   WORK_DIR (default: a temporary directory)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build/default}
if ! dpkg-query -W -f='${Status}' libxapian-dev 2>/dev/null | grep -q "install ok installed"; then
  apt-get install -y -qq --no-install-recommends libxapian-dev >/dev/null
fi
if [ ! -f "$build/CMakeCache.txt" ]; then cmake --preset default >/dev/null; fi
cmake --build "$build" --target compiler_bench mvcc14n
work=${WORK_DIR:-$(mktemp -d)}
bash bench/common/gather_corpus.sh "$work/corpus.txt"
"$build/bench/compiler_bench" "$work/corpus.txt" "$work"
