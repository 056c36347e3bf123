#!/usr/bin/env bash
# Reading a large document: `dadoderov -b --list` on the maximal benchmark document
# (200x200, 64 layers x 64 frames, every other layer's cels linked; about 111 MB, almost
# all of it base64 images) against `base64 -d` of those images' texts, taken from the
# same file. Runs alternate so that load on the machine falls on both alike; medians.
# Each rate is over the bytes its program takes in. Target: reading near memory speed,
# the rate of base64 -d or better.
#   bench/read_vs_base64.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-9}
program="$build/dadoderov"
writer="$build/bench/dad_maximal_document"
for tool in "$program" "$writer"; do
  [[ -x "$tool" ]] || { echo "missing $tool (build the dadoderov and dad_maximal_document targets)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$writer" "$work/max.quv"
# Every image text, cut to whole groups of four so that the lines decode alone.
grep -oE '[A-Za-z0-9+/]{64,}' "$work/max.quv" | awk '{ print substr($0, 1, int(length($0) / 4) * 4) }' >"$work/images.b64"

ours=("$program" -b "$work/max.quv" --list)
theirs=(base64 -d "$work/images.b64")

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

"${ours[@]}" >/dev/null  # warm the page cache
"${theirs[@]}" >/dev/null
for ((i = 0; i < runs; i++)); do
  measure "$work/ours" "${ours[@]}"
  measure "$work/theirs" "${theirs[@]}"
done

bytes=$(stat -c %s "$work/max.quv")
images=$(stat -c %s "$work/images.b64")
report() {
  local wall cpu
  wall=$(median <"$2.wall")
  cpu=$(median <"$2.cpu")
  printf '%-30s %6.0f ms wall %6.0f ms CPU  %6.0f MB/s wall %6.0f MB/s CPU (of %s bytes)\n' "$1" "$wall" "$cpu" \
    "$(echo "$3 / $wall / 1000" | bc -l)" "$(echo "$3 / $cpu / 1000" | bc -l)" "$3"
}
echo "runs: $runs each, alternating; medians"
report "dadoderov -b --list:" "$work/ours" "$bytes"
report "base64 -d of its images:" "$work/theirs" "$images"
