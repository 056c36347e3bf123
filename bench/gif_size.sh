#!/usr/bin/env bash
# Our GIF of the benchmark animation against ImageMagick's GIF of the same full frames; a
# figure to read, never a check:  gif_size.sh DAD_BENCH  (the built benchmark program)
#
# ImageMagick's file holds the same full frames, re-encoded by ImageMagick:
#   /usr/bin/convert ours.gif magick.gif
# It reads every frame whole (each covers the canvas) with its delay, disposal and the
# loop count, and writes them back without -layers optimisation. The same frames as PNGs,
#   convert ours.gif -coalesce -define png:exclude-chunk=gAMA,cHRM,bKGD,date,time frame_%03d.png
#   convert -loop 0 -dispose Background -delay 10 frame_*.png magick.gif
# give a file of the same size (its palette in another order) but take a minute here.
# ImageMagick writes no local colour table where a frame's colours equal the global ones;
# ours carries one on every frame after the first (48 bytes each here).
#
# Before the sizes, ImageMagick's decoding of both files, and of ours after gifsicle has
# read and rewritten it, must show the same pixels.
set -euo pipefail
bench=${1:?usage: gif_size.sh DAD_BENCH}
convert=/usr/bin/convert  # the convert first on PATH may be a wrapper, not ImageMagick
for tool in "$convert" gifsicle; do
  command -v "$tool" >/dev/null || { echo "gif_size: $tool is not installed" >&2; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

DAD_BENCH_GIF="$out/ours.gif" "$bench" --benchmark_filter='^BM_GifRecipe$' --benchmark_min_time=0.01 \
  >/dev/null 2>"$out/log" || { cat "$out/log" >&2; exit 1; }

"$convert" "$out/ours.gif" "$out/magick.gif"

"$convert" "$out/ours.gif" "rgba:$out/ours.rgba"
"$convert" "$out/magick.gif" "rgba:$out/magick.rgba"
cmp -s "$out/ours.rgba" "$out/magick.rgba" || { echo "gif_size: the two files show different frames" >&2; exit 1; }
gifsicle "$out/ours.gif" -o "$out/resaved.gif"
"$convert" "$out/resaved.gif" "rgba:$out/resaved.rgba"
cmp -s "$out/ours.rgba" "$out/resaved.rgba" || { echo "gif_size: gifsicle reads other frames" >&2; exit 1; }

ours=$(stat -c %s "$out/ours.gif")
magick=$(stat -c %s "$out/magick.gif")
echo "ours:         $ours bytes"
echo "ImageMagick:  $magick bytes (ours is $((100 * ours / magick))% of it)"
