#!/usr/bin/env bash
# The main job: install what is missing, build the suite, make the bundled sample title (the
# suite's own user guide, resources/sample) through the authoring path and show it in the
# document player.
#   --offscreen   no window: save the player's window as docs/images/player-guide.png instead
#
# The title is built in build/default/sample-title/ and stays there, so it can be opened again
# with build/default/stage/programs/wizards/player build/default/sample-title/Guide.M14.
set -euo pipefail
cd "$(dirname "$0")/.."

offscreen=0
for arg in "$@"; do
  case "$arg" in
    --offscreen) offscreen=1 ;;
    *) echo "run-main: unknown option $arg" >&2; exit 2 ;;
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

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

build=build/default
stage=$build/stage
# Absolute, since the build writes the marker baggage file's full path into the MVP file.
title_dir=$PWD/$build/sample-title
rm -rf "$title_dir"
mkdir -p "$title_dir"

echo "== seeding the project $title_dir/Guide.QTP from resources/sample/guide.seed"
"$build/tools/seed_project" "$stage/Resources/BLANK.\$\$\$" resources/sample/guide.seed \
  "$title_dir/Guide"

echo "== building the title (the title build, then MVCC14N.EXE)"
"$stage/Scrivane.EXE" --build "$title_dir/Guide.QTP"
title=$title_dir/Guide.M14
echo "== compiler log $title_dir/Guide.LOG"
cat "$title_dir/Guide.LOG"

player=$stage/programs/wizards/player
if [[ $offscreen == 1 ]]; then
  mkdir -p docs/images
  "$player" --screenshot docs/images/player-guide.png "$title"
  echo "== the player's window on the guide: docs/images/player-guide.png"
else
  echo "== opening $title in the player"
  "$player" "$title"
fi
