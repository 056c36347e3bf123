#!/usr/bin/env bash
# Start to first full frame: from launching a program to the first frame of its window
# on a virtual display that holds the pixels the window settles on, for the program
# (with no document, and opening the maximal document) and, as the anchor, a bare Qt
# window with one line of text on the same Qt and display; the bare window without text
# is printed for scale. The frames are timed from the display's own damage reports by
# bench/ui/frame_watch.cpp, which follows the window from its creation and grabs its
# pixels at each report (a few milliseconds, where another program's grab takes tens and
# pulls every figure toward the grab's length), until they have not changed for
# BENCH_SETTLE_MS (1500). Runs alternate so that load on the machine falls on all alike;
# medians are compared. Target: the program at most 1.5 times the bare window with text.
# The CPU time each process had used by that frame is printed beside.
#   bench/first_frame.sh [BUILD_DIR] [RUNS] (default build, a release-like tree, and 7)
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-7}"
settle="${BENCH_SETTLE_MS:-1500}"
source "$root/bench/window_session.sh"
watch="$build/bench/dad_frame_watch"
[[ -x "$watch" ]] || { echo "missing $watch (build the dad_frame_watch target)" >&2; exit 1; }
"$writer" "$session/maximal.quv"

# Launches the command with the watcher already on the display, waits until the window
# whose title holds $1 settles, ends the command and prints the milliseconds from launch
# to its first frame with the final pixels and the CPU milliseconds by then.
timeToFullFrame() {
  local name=$1 start pid ready at cpu reports
  shift
  coproc WATCH { exec "$watch" "$name" "$settle" 20000; }
  read -r ready <&"${WATCH[0]}"
  start=$(date +%s%N)
  "$@" >"$session/first_frame.log" 2>&1 &
  pid=$!
  echo "$pid" >&"${WATCH[1]}"
  if ! read -r at cpu reports <&"${WATCH[0]}"; then
    echo "no window named '$name' showed:" >&2
    cat "$session/first_frame.log" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  wait "$WATCH_PID" 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(((at - start) / 1000000)) $cpu"
}

timeToFullFrame "Dad Oderov" "$program" >/dev/null  # warm the page cache and the settings folder
timeToFullFrame "Bare Qt window with text" "$bare" --text >/dev/null
ours=() oursCpu=() maximal=() maximalCpu=() texts=() textsCpu=() bares=() baresCpu=()
for ((i = 0; i < runs; i++)); do
  read -r wall cpu < <(timeToFullFrame "Dad Oderov" "$program")
  ours+=("$wall") oursCpu+=("$cpu")
  read -r wall cpu < <(timeToFullFrame "Bare Qt window with text" "$bare" --text)
  texts+=("$wall") textsCpu+=("$cpu")
  read -r wall cpu < <(timeToFullFrame "Dad Oderov" "$program" "$session/maximal.quv")
  maximal+=("$wall") maximalCpu+=("$cpu")
  read -r wall cpu < <(timeToFullFrame "Bare Qt window" "$bare")
  bares+=("$wall") baresCpu+=("$cpu")
done
echo "runs: $runs each, alternating; medians; frames timed from the display's damage reports"
echo "dadoderov, no document, first full frame:   $(median "${ours[@]}") ms, CPU $(median "${oursCpu[@]}") ms (runs: ${ours[*]} ms)"
echo "dadoderov, maximal document, first full frame: $(median "${maximal[@]}") ms, CPU $(median "${maximalCpu[@]}") ms (runs: ${maximal[*]} ms)"
echo "bare Qt window with a line of text:         $(median "${texts[@]}") ms, CPU $(median "${textsCpu[@]}") ms (runs: ${texts[*]} ms)"
printf 'ratio, dadoderov / bare Qt window with text: %.2f no document, %.2f maximal document (target 1.5)\n' \
  "$(echo "$(median "${ours[@]}") / $(median "${texts[@]}")" | bc -l)" \
  "$(echo "$(median "${maximal[@]}") / $(median "${texts[@]}")" | bc -l)"
# For scale: the bare window without text.
echo "bare Qt window, no text:                    $(median "${bares[@]}") ms, CPU $(median "${baresCpu[@]}") ms"
