#!/usr/bin/env bash
# Start to first frame: from launching a program to its window shown on a virtual
# display, for the program and, as the anchor, a bare Qt window on the same Qt and
# display. Runs alternate so that load on the machine falls on both alike; medians are
# compared. Target: the program at most 1.5 times the bare window. The CPU time each
# process has used when its window shows is printed beside, as load disturbs it less, and
# the bare window with one line of text, for the share any window with text pays.
#   bench/first_frame.sh [BUILD_DIR] [RUNS] (default build, a release-like tree, and 11)
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-11}"
program="$build/dadoderov"
bare="$build/bench/dad_bare_window"
for tool in "$program" "$bare"; do
  [[ -x "$tool" ]] || { echo "missing $tool (build the dadoderov and dad_bare_window targets)" >&2; exit 1; }
done
source "$root/tests/e2e/xvfb_session.sh"

# Launches the command, waits for a visible window whose title holds $1, ends the
# command and prints the milliseconds from launch to the window, then the CPU
# milliseconds (user and system, every thread) the process had used by then.
timeToWindow() {
  local name=$1 start end pid stat fields
  shift
  start=$(date +%s%N)
  "$@" >"$session/first_frame.log" 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "no window named '$name' showed:" >&2
      cat "$session/first_frame.log" >&2
      exit 1
    fi
    sleep 0.002
  done
  end=$(date +%s%N)
  read -r stat <"/proc/$pid/stat"
  stat=${stat##*) }  # the fields after the command name
  read -ra fields <<<"$stat"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(((end - start) / 1000000)) $(((fields[11] + fields[12]) * 1000 / $(getconf CLK_TCK)))"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

timeToWindow "Dad Oderov" "$program" >/dev/null  # warm the page cache and the settings folder
timeToWindow "Bare Qt window" "$bare" >/dev/null
ours=() theirs=() oursCpu=() theirsCpu=() texts=() textsCpu=()
for ((i = 0; i < runs; i++)); do
  read -r wall cpu < <(timeToWindow "Dad Oderov" "$program")
  ours+=("$wall") oursCpu+=("$cpu")
  read -r wall cpu < <(timeToWindow "Bare Qt window" "$bare")
  theirs+=("$wall") theirsCpu+=("$cpu")
  read -r wall cpu < <(timeToWindow "Bare Qt window with text" "$bare" --text)
  texts+=("$wall") textsCpu+=("$cpu")
done
echo "runs: $runs each, alternating; medians"
echo "dadoderov first frame:      $(median "${ours[@]}") ms (runs: ${ours[*]} ms)"
echo "bare Qt window first frame: $(median "${theirs[@]}") ms (runs: ${theirs[*]} ms)"
printf 'ratio, dadoderov / bare Qt window: %.2f (target 1.5)\n' "$(echo "$(median "${ours[@]}") / $(median "${theirs[@]}")" | bc -l)"
echo "CPU by the window shown:    dadoderov $(median "${oursCpu[@]}") ms, bare Qt window $(median "${theirsCpu[@]}") ms"
# For scale: what one line of text adds to the bare window.
echo "bare Qt window with a line of text: $(median "${texts[@]}") ms, CPU $(median "${textsCpu[@]}") ms (runs: ${texts[*]} ms)"
