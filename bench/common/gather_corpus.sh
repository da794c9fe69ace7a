#!/usr/bin/env bash
# Writes the benchmarks' corpus of real text found on this machine to $1 (once: an existing
# non-empty file is kept): licences, package documentation and change logs, manual pages.
set -euo pipefail
corpus=$1
if [ ! -s "$corpus" ]; then
  {
    cat /usr/share/common-licenses/*
    find /usr/share/doc -name copyright -exec cat {} + 2>/dev/null
    find /usr/share/doc -name '*.gz' -exec zcat -f {} + 2>/dev/null
    find /usr/share/man -name '*.gz' -exec zcat -f {} + 2>/dev/null | grep -v '^\.'
  } > "$corpus" || true
fi
echo "corpus: $(du -h "$corpus" | cut -f1) in $(dirname "$corpus")"
