#!/usr/bin/env bash
# Refreshes every golden file and reference image after an intended change of output: builds the
# tests that own them (ci preset), runs them with TITLESUITE_UPDATE_GOLDEN=1 so they rewrite their
# files instead of comparing, runs them again as usual, and shows what changed for review.
# Review with `git diff`, then commit the files that are meant to change.
set -euo pipefail
cd "$(dirname "$0")/.."

# The test programs whose golden files live in the tree (and mvrender, for the reference images).
tests=(rtf_tests forms_tests bramblet_routines_tests titlebuild_tests mediaview_tests)
filter="^($(IFS='|'; echo "${tests[*]}"))\$"

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(nproc)" --target "${tests[@]}" mvrender mvcc14n >/dev/null

echo "update-golden: rewriting the golden files"
log=build/ci/update-golden.log
if ! TITLESUITE_UPDATE_GOLDEN=1 ctest --test-dir build/ci -R "$filter" --output-on-failure >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "update-golden: a test failed while rewriting (whole output in $log)" >&2
  exit 1
fi
echo "update-golden: checking the tests against them"
ctest --test-dir build/ci -R "$filter" --output-on-failure | tail -n 3
echo "update-golden: changed files (review with git diff):"
git diff --stat -- .
git status --short --untracked-files=all -- '*tests/data*' | grep '^??' || true
