#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short, fixed time on its seed inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target suite_fuzzers
shopt -s nullglob
for target in build/fuzz/fuzzers/*; do
  [[ -x "$target" && "$target" != *.seeds ]] || continue
  name=$(basename "$target")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -f "$target.seeds" ] && seeds+=("$(cat "$target.seeds")")
  echo "fuzz: $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      "$corpus" "${seeds[@]}" >"build/fuzz/$name.log" 2>&1; then
    tail -n 40 "build/fuzz/$name.log"
    exit 1
  fi
  grep -E '^Done|^#[0-9]+' "build/fuzz/$name.log" | tail -n 1
done
