#!/usr/bin/env bash
# Our GIF of the benchmark animation against the same file after `gifsicle -O2`; a figure
# to read, never a check:  gif_size.sh DAD_BENCH  (the built benchmark program)
set -euo pipefail
bench=${1:?usage: gif_size.sh DAD_BENCH}
command -v gifsicle >/dev/null || { echo "gif_size: gifsicle is not installed" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

DAD_BENCH_GIF="$out/ours.gif" "$bench" --benchmark_filter='^BM_GifRecipe$' --benchmark_min_time=0.01 \
  >/dev/null 2>"$out/log" || { cat "$out/log" >&2; exit 1; }
gifsicle -O2 "$out/ours.gif" -o "$out/optimized.gif"

ours=$(stat -c %s "$out/ours.gif")
optimized=$(stat -c %s "$out/optimized.gif")
echo "ours:          $ours bytes"
echo "gifsicle -O2:  $optimized bytes ($((100 * optimized / ours))% of ours)"
