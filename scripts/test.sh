#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs every test: the full build with warnings as
# errors, then the non-GUI libraries again under AddressSanitizer and UBSan, the title compiler's
# and title file's tests under ThreadSanitizer, then the fuzz targets for a short fixed time. Ends
# with one summary line of all CTest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_preset() {
  local preset=$1
  cmake --preset "$preset" >/dev/null || return 1
  cmake --build --preset "$preset" -j "$jobs" || return 1
  ctest --preset "$preset" 2>&1 | tee "$logs/$preset.log"
  return "${PIPESTATUS[0]}"
}

status=0
run_preset ci || status=1
run_preset asan || status=1
run_preset tsan || status=1
bash scripts/fuzz.sh || status=1

passed=0
failed=0
for log in "$logs"/*.log; do
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1) || continue
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
done
echo "ctest: $passed passed, $failed failed"
exit "$status"
