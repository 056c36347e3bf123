#!/usr/bin/env bash
# Resident memory of the program with its window on a virtual display, beside a bare Qt
# window on the same Qt and display in the same run: idle with the new document it starts
# with, and with the maximal document (200x200, 64 layers x 64 frames) opened at start.
# Each figure is taken once the window shows (and, for a document, once the MCP server
# lists its tab) and the resident size has stopped growing.
# Targets: the maximal document at most 128 MiB; idle at most 1.2 times the bare window
# with a line of text.
#   bench/memory.sh [BUILD_DIR] [RUNS] (default build and 3; medians are compared)
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-3}"
source "$root/bench/window_session.sh"
maximal="$session/maximal.quv"
"$writer" "$maximal"

rssKiB() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }

# Waits until the resident size has grown by less than 256 KiB over one second.
settle() {
  local pid=$1 last now
  last=$(rssKiB "$pid")
  for _ in $(seq 1 60); do
    sleep 1
    now=$(rssKiB "$pid")
    [[ -n "$now" ]] || return 1
    ((now - last < 256)) && return 0
    last=$now
  done
}

# The MCP server's describe names a tab whose title is $2.
tabOpen() {
  local pid=$1 title=$2 call port
  call='{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"quv_describe","arguments":{}}}'
  for port in $(ss -Hltnp 2>/dev/null | awk -v pid="pid=$pid," '$0 ~ pid { split($4, a, ":"); print a[length(a)] }'); do
    curl -s -X POST -H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream' \
      --data "$call" "http://127.0.0.1:$port/mcp" 2>/dev/null | grep -q "$title" && return 0
  done
  return 1
}

# measure NAME TAB_TITLE COMMAND...: prints the settled resident size in KiB.
measure() {
  local name=$1 title=$2 pid kib
  shift 2
  "$@" >"$session/memory.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 3000); do
    xdotool search --onlyvisible --name "$name" >/dev/null 2>&1 && break
    kill -0 "$pid" 2>/dev/null || { echo "no window named '$name' showed:" >&2; cat "$session/memory.log" >&2; exit 1; }
    sleep 0.02
  done
  if [[ -n "$title" ]]; then
    for _ in $(seq 1 600); do
      tabOpen "$pid" "$title" && break
      kill -0 "$pid" 2>/dev/null || { echo "the program ended:" >&2; cat "$session/memory.log" >&2; exit 1; }
      sleep 0.1
    done
  fi
  settle "$pid"
  kib=$(rssKiB "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$kib"
}


measure "Dad Oderov" "" "$program" >/dev/null  # warm the page cache and the settings folder
bareRuns=() textRuns=() idleRuns=() maximalRuns=()
for ((i = 0; i < runs; i++)); do
  bareRuns+=("$(measure "Bare Qt window" "" "$bare")")
  textRuns+=("$(measure "Bare Qt window with text" "" "$bare" --text)")
  idleRuns+=("$(measure "Dad Oderov" "" "$program")")
  maximalRuns+=("$(measure "Dad Oderov" "maximal.quv" "$program" "$maximal")")
done
bareKiB=$(median "${bareRuns[@]}")
textKiB=$(median "${textRuns[@]}")
idleKiB=$(median "${idleRuns[@]}")
maximalKiB=$(median "${maximalRuns[@]}")
echo "runs: $runs each, in turn; medians of the settled resident size"
echo "bare Qt window:              $(mib "$bareKiB") MiB (runs: ${bareRuns[*]} KiB)"
echo "bare Qt window with text:    $(mib "$textKiB") MiB (runs: ${textRuns[*]} KiB)"
echo "dadoderov, new document:     $(mib "$idleKiB") MiB (runs: ${idleRuns[*]} KiB)"
echo "dadoderov, maximal document: $(mib "$maximalKiB") MiB (runs: ${maximalRuns[*]} KiB; file $(($(stat -c %s "$maximal") / 1000000)) MB)"
printf 'idle ratio, dadoderov / bare Qt window with text: %.2f (target 1.2); beside the bare window: %.2f\n' \
  "$(echo "$idleKiB / $textKiB" | bc -l)" "$(echo "$idleKiB / $bareKiB" | bc -l)"
printf 'maximal document: %.1f MiB (target 128)\n' "$(echo "$maximalKiB / 1024" | bc -l)"
