#!/usr/bin/env bash
# The main job: install what is missing, build the suite, then run it on a sample project.
#   --offscreen   run the programs on Qt's offscreen platform (no display needed)
set -euo pipefail
cd "$(dirname "$0")/.."
for arg in "$@"; do
  case "$arg" in
    --offscreen) export QT_QPA_PLATFORM=offscreen ;;
    *) echo "run-main: unknown option $arg" >&2; exit 2 ;;
  esac
done
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

stage=build/default/stage
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/default/tools/make_sample_project "$work/Guide.QTP" Ambrel.exe
echo "== Ambrel start-up on $work/Guide.QTP"
TITLESUITE_EXIT_AFTER_START=1 "$stage/programs/wizards/Ambrel" "$work/Guide.QTP"
echo "== Scrivane.EXE on the same project"
TITLESUITE_EXIT_AFTER_START=1 "$stage/Scrivane.EXE" "$work/Guide.QTP"
