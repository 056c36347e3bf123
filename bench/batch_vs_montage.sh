#!/usr/bin/env bash
# Times the whole `dadoderov -b` process on the animated benchmark document (64 frames of
# 200x200, a sprite-sheet and a GIF recipe) against ImageMagick's montage tiling the same
# 64 frames, as PNG files, into a sheet of the same layout (8 x 8 cells, no spacing).
# Runs alternate so that load on the machine falls on both alike; medians are compared.
# Target: ratio (ours / montage) at most 0.3.
#   bench/batch_vs_montage.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-15}
program="$build/dadoderov"
writer="$build/bench/dad_bench_document"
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
theirs=(montage "$work"/frames/anim_*.png -tile 8x8 -geometry 200x200+0+0 -background none "$work/montage.png")

# Milliseconds of one run, output discarded.
millis() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

faults() { /usr/bin/time -f "%R" "$@" 2>&1 >/dev/null | tail -1; }

"${ours[@]}" >/dev/null  # warm the page cache
"${theirs[@]}"
: >"$work/ours" >"$work/sheet" >"$work/theirs"
for ((i = 0; i < runs; i++)); do
  millis "${ours[@]}" >>"$work/ours"
  millis "${theirs[@]}" >>"$work/theirs"
  millis "${sheetOnly[@]}" >>"$work/sheet"
done

o=$(median <"$work/ours")
s=$(median <"$work/sheet")
t=$(median <"$work/theirs")
size=$(identify -format '%wx%h' "$work/montage.png")
echo "runs: $runs each, alternating; sheets $size"
printf 'dadoderov -b, sheet + GIF: %8.1f ms  (%s minor page faults)\n' "$(echo "$o / 1000" | bc -l)" "$(faults "${ours[@]}")"
printf 'dadoderov -b, sheet only:  %8.1f ms  (%s minor page faults)\n' "$(echo "$s / 1000" | bc -l)" "$(faults "${sheetOnly[@]}")"
printf 'montage:                   %8.1f ms  (%s minor page faults)\n' "$(echo "$t / 1000" | bc -l)" "$(faults "${theirs[@]}")"
printf 'ratio, sheet + GIF / montage: %.3f (target 0.3)\n' "$(echo "$o / $t" | bc -l)"
printf 'ratio, sheet only / montage:  %.3f\n' "$(echo "$s / $t" | bc -l)"
