#!/usr/bin/env bash
# Times the whole `dadoderov -b` process on the animated benchmark document (64 frames of
# 200x200, a sprite-sheet and a GIF recipe) against ImageMagick's montage tiling the same
# 64 frames, as PNG files, into a sheet of the same layout (8 x 8 cells, no spacing).
# Runs alternate so that load on the machine falls on both alike; medians are compared.
# Target: ratio (ours / montage) at most 0.2; the sheet no larger than montage's.
# With `maximal` the document is the maximal one (200x200, 64 layers x 64 frames, about
# 111 MB, nearly all base64 images, so mostly a test of reading), written as a sprite
# sheet alone; target: ratio at most 1.
#   bench/batch_vs_montage.sh [BUILD_DIR] [RUNS] [maximal]
set -euo pipefail
build=${1:-build}
runs=${2:-15}
document=${3:-animated}
program="$build/dadoderov"
writer="$build/bench/dad_bench_document"
[[ $document == maximal ]] && writer="$build/bench/dad_maximal_document"
for tool in "$program" "$writer"; do
  [[ -x "$tool" ]] || { echo "missing $tool (build the dadoderov and dad_bench_document targets)" >&2; exit 1; }
done
command -v montage >/dev/null || { echo "montage not found (Debian package imagemagick)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out" "$work/frames"
"$writer" "$work/anim.quv"
"$program" -b "$work/anim.quv" --kind sequence --out "$work/frames" >/dev/null

ours=("$program" -b "$work/anim.quv" --out "$work/out")
sheetOnly=("$program" -b "$work/anim.quv" --recipe sheet --out "$work/out")
if [[ $document == maximal ]]; then
  ours=("$program" -b "$work/anim.quv" --kind spritesheet --no-json --out "$work/out")
  sheetOnly=("${ours[@]}")
fi
theirs=(montage "$work"/frames/anim_*.png -tile 8x8 -geometry 200x200+0+0 -background none "$work/montage.png")

# One run, output discarded: appends its wall time and its CPU time (user + system), in
# milliseconds, to the files $1.wall and $1.cpu.
measure() {
  local into=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f "%U %S" -o "$into.time" "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000)) >>"$into.wall"
  awk '{ print ($1 + $2) * 1000 }' "$into.time" >>"$into.cpu"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

faults() { /usr/bin/time -f "%R" "$@" 2>&1 >/dev/null | tail -1; }

"${ours[@]}" >/dev/null  # warm the page cache
"${theirs[@]}"
for ((i = 0; i < runs; i++)); do
  measure "$work/ours" "${ours[@]}"
  measure "$work/theirs" "${theirs[@]}"
  measure "$work/sheet" "${sheetOnly[@]}"
done

report() {
  printf '%-27s %7.0f ms wall  %7.0f ms CPU  %6s minor page faults\n' "$1" \
    "$(median <"$2.wall")" "$(median <"$2.cpu")" "$(faults "${@:3}")"
}
ratio() { echo "$(median <"$1.$3") / $(median <"$2.$3")" | bc -l; }

echo "runs: $runs each, alternating; medians; sheets $(identify -format '%wx%h' "$work/montage.png")"
echo "sheet bytes: dadoderov $(stat -c %s "$work/out/anim.png"), montage $(stat -c %s "$work/montage.png")"
report "dadoderov -b, sheet + GIF:" "$work/ours" "${ours[@]}"
report "dadoderov -b, sheet only:" "$work/sheet" "${sheetOnly[@]}"
report "montage:" "$work/theirs" "${theirs[@]}"
printf 'ratio, sheet + GIF / montage: %.3f wall (target 0.2), %.3f CPU\n' \
  "$(ratio "$work/ours" "$work/theirs" wall)" "$(ratio "$work/ours" "$work/theirs" cpu)"
printf 'ratio, sheet only / montage:  %.3f wall, %.3f CPU\n' \
  "$(ratio "$work/sheet" "$work/theirs" wall)" "$(ratio "$work/sheet" "$work/theirs" cpu)"
