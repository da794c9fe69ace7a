#!/usr/bin/env bash
# Times the RTF reader against unrtf, pandoc and LibreOffice on RTF files of about 1 MB and
# 10 MB that LibreOffice and pandoc write from real text (the licence texts of this system),
# all in one run, and prints the ratios. Installs the peers when they are missing (needs root).
#
#   bash bench/rtf/run.sh            # BUILD_DIR=build/bench by default
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${BUILD_DIR:-build/bench}
data="$build/rtf-bench-data"

# --- peers
peers=(unrtf pandoc libreoffice-writer-nogui)
missing=()
for p in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "run.sh: missing ${missing[*]}; installing them needs root" >&2
    exit 1
  fi
  echo "run.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_BENCH=ON >/dev/null
cmake --build "$build" --target bench_rtf_reader >/dev/null

# --- files
mkdir -p "$data"
cd "$data"

# Markdown of about $1 bytes from the licence texts: headings, paragraphs, some bold and italic.
make_markdown() {
  local want=$1 out=$2
  : >"$out"
  local round=0
  while [ "$(stat -c %s "$out")" -lt "$want" ]; do
    round=$((round + 1))
    for f in /usr/share/common-licenses/*; do
      [ -f "$f" ] || continue
      printf '# %s, part %d\n\n' "$(basename "$f")" "$round" >>"$out"
      awk 'BEGIN { n = 0 }
           NF == 0 { print ""; next }
           { line = ""
             for (i = 1; i <= NF; i++) {
               w = $i; n++
               gsub(/[*_`#\\<>\[\]]/, "", w)
               if (w == "") continue
               if (n % 17 == 0) w = "**" w "**"; else if (n % 23 == 0) w = "*" w "*"
               line = line (line == "" ? "" : " ") w
             }
             print line }' "$f" >>"$out"
      printf '\n' >>"$out"
      [ "$(stat -c %s "$out")" -ge "$want" ] && break
    done
  done
}

# Writes $3.rtf of about $1 bytes with writer $2 (pandoc or libreoffice), scaling the text once.
make_rtf() {
  local target=$1 writer=$2 name=$3
  [ -f "$name.rtf" ] && return
  local text=$((target / 2))
  for attempt in 1 2; do
    make_markdown "$text" "$name.md"
    if [ "$writer" = pandoc ]; then
      pandoc -s -f markdown -t rtf "$name.md" -o "$name.rtf"
    else
      pandoc -s -f markdown "$name.md" -o "$name.docx"
      soffice --headless --convert-to rtf "$name.docx" >/dev/null 2>&1
    fi
    local got
    got=$(stat -c %s "$name.rtf")
    text=$((text * target / got))
  done
  rm -f "$name.md" "$name.docx"
}

echo "run.sh: making the RTF files in $data"
make_rtf 1000000 libreoffice libreoffice-1mb
make_rtf 10000000 libreoffice libreoffice-10mb
make_rtf 1000000 pandoc pandoc-1mb
make_rtf 10000000 pandoc pandoc-10mb

# --- run
mkdir -p lo-out
# LibreOffice sets up its user profile on its first start; that is not converting.
printf '{\\rtf1 warm up}' >warm-up.rtf
soffice --headless --convert-to txt --outdir lo-out warm-up.rtf >/dev/null 2>&1 || true
exec "$root/$build/bench/bench_rtf_reader" \
  --peer "unrtf=unrtf --text {}" \
  --peer "pandoc=pandoc -f rtf -t plain {} -o /dev/null" \
  --peer "libreoffice=soffice --headless --convert-to txt --outdir lo-out {}" \
  libreoffice-1mb.rtf libreoffice-10mb.rtf pandoc-1mb.rtf pandoc-10mb.rtf
