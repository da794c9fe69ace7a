#!/usr/bin/env bash
# The main job: install what is missing, build the programs it runs, make the bundled sample
# title (the suite's own user guide, resources/sample) through the authoring path and show it in
# the document player.
#   --offscreen     no window: save the player's window as build/default/sample-title/player-guide.png
#   --update-docs   also copy that picture over docs/images/player-guide.png (implies --offscreen)
#
# The title is built in build/default/sample-title/ and stays there, so it can be opened again
# with build/default/stage/programs/wizards/player build/default/sample-title/Guide.M14.
# The build's own output goes to build/default/run-main-build.log and is shown only on failure.
set -euo pipefail
cd "$(dirname "$0")/.."

offscreen=0
update_docs=0
for arg in "$@"; do
  case "$arg" in
    --offscreen) offscreen=1 ;;
    --update-docs) offscreen=1 update_docs=1 ;;
    *) echo "run-main: unknown option $arg (options: --offscreen, --update-docs)" >&2; exit 2 ;;
  esac
done
# An offscreen platform chosen beforehand cannot show a window either: take the screenshot.
[[ "${QT_QPA_PLATFORM:-}" == offscreen ]] && offscreen=1
if [[ $offscreen == 1 ]]; then
  export QT_QPA_PLATFORM=offscreen
elif [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run-main: there is no display to open the player on; add --offscreen" >&2
  exit 2
fi

say() { echo "run-main: $*"; }

# Runs a step with its output kept in a file; on failure shows the file's end and stops.
quietly() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    echo "run-main: failed: $*" >&2
    tail -n 40 "$log" >&2
    echo "run-main: the whole output is in $log" >&2
    exit 1
  fi
}

build=build/default
stage=$build/stage
# The programs the job runs: the seeding tool, the title manager with the title build, the
# authoring utility library and the title compiler, the template database, and the player.
targets=(seed_project Scrivane Bramblet mvcc14n blank_database player)

bash scripts/install-deps.sh
mkdir -p "$build"
build_log=$PWD/$build/run-main-build.log
say "building ${targets[*]} (output in $build_log)"
quietly "$build_log" cmake --preset default
{ cmake --build --preset default -j "$(nproc)" --target "${targets[@]}" >>"$build_log" 2>&1; } || {
  echo "run-main: the build failed:" >&2
  grep -E -A 5 "error|FAILED" "$build_log" | head -n 60 >&2
  echo "run-main: the whole output is in $build_log" >&2
  exit 1
}

# Absolute, since the build writes the marker baggage file's full path into the MVP file.
title_dir=$PWD/$build/sample-title
rm -rf "$title_dir"
mkdir -p "$title_dir"

say "seeding the project $build/sample-title/Guide.QTP from resources/sample/guide.seed"
quietly "$title_dir/seed.out" "$build/tools/seed_project" "$stage/Resources/BLANK.\$\$\$" \
  resources/sample/guide.seed "$title_dir/Guide"

say "building the title (the title build, then MVCC14N.EXE)"
title=$title_dir/Guide.M14
log=$title_dir/Guide.LOG
build_status=0
"$stage/Scrivane.EXE" --build "$title_dir/Guide.QTP" >"$title_dir/build.out" 2>&1 || build_status=$?
# The compiler's own summary lines of its log, and any problem it lists.
if [[ -f $log ]]; then
  grep -E "^(Topics|Errors):" "$log" | sed 's/^/run-main:   /'
  grep -E "(error|warning) [0-9]+:" "$log" | sed 's/^/run-main:   /' || true
fi
if [[ $build_status != 0 || ! -f $title ]]; then
  echo "run-main: the title build failed (exit $build_status):" >&2
  cat "$title_dir/build.out" >&2
  echo "run-main: the compiler's log is $log" >&2
  exit 1
fi
say "title $build/sample-title/Guide.M14 (compiler log: $build/sample-title/Guide.LOG)"

player=$stage/programs/wizards/player
if [[ $offscreen == 1 ]]; then
  picture=$title_dir/player-guide.png
  quietly "$title_dir/player.out" "$player" --screenshot "$picture" "$title"
  say "the player's window on the guide: $build/sample-title/player-guide.png"
  if [[ $update_docs == 1 ]]; then
    cp "$picture" docs/images/player-guide.png
    say "copied it to docs/images/player-guide.png"
  fi
else
  say "opening the guide in the player"
  "$player" "$title"
fi
