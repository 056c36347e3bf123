#!/usr/bin/env bash
# The time-lapse MP4 of 500 steps (1280x720 on the checker, 523 frames with the hold)
# against the ffmpeg program encoding the same RGB frames from a raw file with the same
# encoder and settings. Both H.264 streams must be the same bytes; runs alternate so that
# load on the machine falls on both alike, and medians are compared. Target: ours / ffmpeg
# at most 1.0.
#   bench/timelapse_vs_ffmpeg.sh [DAD_BENCH] [RUNS] [FRAMES_BENCH]
# FRAMES_BENCH (default DAD_BENCH) writes the frames: an older DAD_BENCH may lack that.
set -euo pipefail
bench=${1:-build/bench/dad_bench}
runs=${2:-5}
framesBench=${3:-$bench}
[[ -x "$bench" ]] || { echo "missing $bench (build the dad_bench target)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg not found (Debian package ffmpeg)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of ours: its wall time in milliseconds, from the benchmark's own report.
ours() {
  DAD_BENCH_MP4="$work/ours.mp4" "$bench" --benchmark_filter='^BM_TimelapseMp4Of500Steps' \
    --benchmark_format=csv 2>/dev/null | awk -F, '/BM_TimelapseMp4Of500Steps/ { printf "%d\n", $3 }'
}
theirs() {
  local start end
  start=$(date +%s%N)
  ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgb24 -video_size 1280x720 -framerate 24 -i "$work/frames.rgb" \
    -sws_flags bilinear+accurate_rnd -c:v libx264 -b:v 2829000 -g 48 -pix_fmt yuv420p -color_range tv \
    -colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m -movflags +faststart -y "$work/theirs.mp4"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

DAD_BENCH_MP4_FRAMES="$work/frames.rgb" "$framesBench" --benchmark_filter='^BM_TimelapseMp4Of500Steps' >/dev/null 2>&1
ours >/dev/null
theirs >/dev/null  # the frames in the page cache
stream() { ffmpeg -v error -i "$1" -c copy -f h264 - | sha256sum | cut -d' ' -f1; }
[[ $(stream "$work/ours.mp4") == $(stream "$work/theirs.mp4") ]] ||
  { echo "timelapse_vs_ffmpeg: the two videos hold different H.264 streams" >&2; exit 1; }

for ((i = 0; i < runs; i++)); do
  ours >>"$work/ours.ms"
  theirs >>"$work/theirs.ms"
done
o=$(median <"$work/ours.ms")
t=$(median <"$work/theirs.ms")
echo "ours:    $o ms (median of $runs; runs: $(paste -sd' ' "$work/ours.ms"))"
echo "ffmpeg:  $t ms (median of $runs; runs: $(paste -sd' ' "$work/theirs.ms"))"
awk -v o="$o" -v t="$t" 'BEGIN { printf "ratio:   %.2f (target at most 1.0)\n", o / t }'
echo "video:   $(sha256sum "$work/ours.mp4" | cut -d' ' -f1)"
