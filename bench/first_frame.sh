#!/usr/bin/env bash
# Start to first full frame: from launching a program to the first capture of its window
# on a virtual display that already holds the pixels the window settles on, for the
# program (with no document, and opening the maximal document) and, as the anchor, a
# bare Qt window with one line of text on the same Qt and display; the bare window
# without text is printed for scale. The window is captured with ImageMagick's `import`
# until its pixels have not changed for BENCH_SETTLE_MS (1500); the time quoted is the
# end of the first capture with the final pixels, so every figure carries one capture's
# length, printed beside. Runs alternate so that load on the machine falls on all alike;
# medians are compared. Target: the program at most 1.5 times the bare window with text.
# The CPU time each process had used by that capture is printed beside.
#   bench/first_frame.sh [BUILD_DIR] [RUNS] (default build, a release-like tree, and 7)
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-7}"
settle="${BENCH_SETTLE_MS:-1500}"
source "$root/bench/window_session.sh"
startDisplay
"$writer" "$session/maximal.quv"

cpuMs() {
  local stat fields
  read -r stat <"/proc/$1/stat" || return 0
  stat=${stat##*) }  # the fields after the command name
  read -ra fields <<<"$stat"
  echo $(((fields[11] + fields[12]) * 1000 / $(getconf CLK_TCK)))
}

# Launches the command, waits for its visible window whose title holds $1, captures it
# until its pixels settle, ends the command and prints the milliseconds from launch to
# the first capture holding the final pixels, the CPU milliseconds by then, and the
# median capture length.
timeToFullFrame() {
  local name=$1 start wid now hash last="" lastChange=0 i pid
  shift
  local -a ends=() hashes=() cpus=() lengths=()
  start=$(date +%s%N)
  "$@" >"$session/first_frame.log" 2>&1 &
  pid=$!
  until wid=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1) && [[ -n "$wid" ]]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "no window named '$name' showed:" >&2
      cat "$session/first_frame.log" >&2
      exit 1
    fi
    sleep 0.002
  done
  while :; do
    local before=$(date +%s%N)
    hash=$(import -silent -window "$wid" rgb:- 2>/dev/null | md5sum)
    now=$(date +%s%N)
    ends+=("$now") hashes+=("$hash") cpus+=("$(cpuMs "$pid")") lengths+=($(((now - before) / 1000000)))
    [[ "$hash" != "$last" ]] && last=$hash lastChange=$now
    ((now - lastChange > settle * 1000000)) && break
    # A window that never settles (a blinking caret) is cut off; its last look counts.
    ((now - start > 20000000000)) && break
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  for ((i = 0; i < ${#hashes[@]}; i++)); do
    if [[ "${hashes[i]}" == "$last" ]]; then
      echo "$(((ends[i] - start) / 1000000)) ${cpus[i]} $(median "${lengths[@]}")"
      return
    fi
  done
}


timeToFullFrame "Dad Oderov" "$program" >/dev/null  # warm the page cache and the settings folder
timeToFullFrame "Bare Qt window with text" "$bare" --text >/dev/null
ours=() oursCpu=() maximal=() maximalCpu=() texts=() textsCpu=() bares=() baresCpu=() grabs=()
for ((i = 0; i < runs; i++)); do
  read -r wall cpu grab < <(timeToFullFrame "Dad Oderov" "$program")
  ours+=("$wall") oursCpu+=("$cpu") grabs+=("$grab")
  read -r wall cpu grab < <(timeToFullFrame "Bare Qt window with text" "$bare" --text)
  texts+=("$wall") textsCpu+=("$cpu") grabs+=("$grab")
  read -r wall cpu grab < <(timeToFullFrame "Dad Oderov" "$program" "$session/maximal.quv")
  maximal+=("$wall") maximalCpu+=("$cpu") grabs+=("$grab")
  read -r wall cpu grab < <(timeToFullFrame "Bare Qt window" "$bare")
  bares+=("$wall") baresCpu+=("$cpu") grabs+=("$grab")
done
echo "runs: $runs each, alternating; medians; one capture takes $(median "${grabs[@]}") ms"
echo "dadoderov, no document, first full frame:   $(median "${ours[@]}") ms, CPU $(median "${oursCpu[@]}") ms (runs: ${ours[*]} ms)"
echo "dadoderov, maximal document, first full frame: $(median "${maximal[@]}") ms, CPU $(median "${maximalCpu[@]}") ms (runs: ${maximal[*]} ms)"
echo "bare Qt window with a line of text:         $(median "${texts[@]}") ms, CPU $(median "${textsCpu[@]}") ms (runs: ${texts[*]} ms)"
printf 'ratio, dadoderov / bare Qt window with text: %.2f no document, %.2f maximal document (target 1.5)\n' \
  "$(echo "$(median "${ours[@]}") / $(median "${texts[@]}")" | bc -l)" \
  "$(echo "$(median "${maximal[@]}") / $(median "${texts[@]}")" | bc -l)"
# For scale: the bare window without text.
echo "bare Qt window, no text:                    $(median "${bares[@]}") ms, CPU $(median "${baresCpu[@]}") ms"
