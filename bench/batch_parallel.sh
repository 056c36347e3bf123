#!/usr/bin/env bash
# Batch mode over many documents in one call beside the same documents split over 8
# processes with `xargs -P8`: 128 documents of 4 layers x 32 frames of 64x64 written as
# sprite sheets. Runs alternate so that load on the machine falls on both alike; medians
# are compared. Target: ratio (one call / the split) at most 1.25, the same files written.
#   bench/batch_parallel.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-9}
program="$build/dadoderov"
writer="$build/bench/dad_bench_document"
for tool in "$program" "$writer"; do
  [[ -x "$tool" ]] || { echo "missing $tool (build the dadoderov and dad_bench_document targets)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs" "$work/one" "$work/split"
for i in $(seq -w 1 128); do "$writer" "$work/docs/d$i.quv" "$i"; done
echo "documents: $(du -sb "$work/docs" | cut -f1) bytes in 128 files; $(nproc) cores"

one=("$program" -b "$work"/docs/*.quv --kind spritesheet --out "$work/one")
split() {
  printf '%s\0' "$work"/docs/*.quv | xargs -0 -n 16 -P 8 "$program" -b --kind spritesheet --out "$work/split"
}

# Appends one run's wall time in milliseconds to the file $1.
measure() {
  local file=$1; shift
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000)) >>"$file"
}
median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
spread() { sort -n "$1" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'; }

for ((i = 0; i < runs; ++i)); do
  measure "$work/one.ms" "${one[@]}"
  measure "$work/split.ms" split
done
diff -r "$work/one" "$work/split" >/dev/null || { echo "the two runs wrote different files" >&2; exit 1; }
a=$(median "$work/one.ms")
b=$(median "$work/split.ms")
echo "one call:           median ${a} ms ($(spread "$work/one.ms") ms over $runs runs)"
echo "xargs -P8 split:    median ${b} ms ($(spread "$work/split.ms") ms)"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio one call / split: %.2f (target at most 1.25)\n", a / b }'
