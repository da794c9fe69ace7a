#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs every test: the full build with warnings as
# errors, then the non-GUI libraries again under AddressSanitizer and UBSan, then the fuzz targets
# for a short fixed time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan

bash scripts/fuzz.sh
