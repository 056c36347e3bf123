#!/usr/bin/env bash
# Opening the largest documents with the window up, beside the bare Qt window with a line
# of text on the same Qt and display in the same run:
#  - the maximal document (200x200, 64 layers x 64 frames, about 111 MB) opened at start:
#    the peak resident size while it opens (VmHWM) and the settled one (VmRSS), and the
#    settled one again after an agent opened that same file eight more times;
#  - the same document at 300x300 (about 250 MB) opened by an agent (quv_open_document)
#    into a running window: how long the open takes, the longest a quv_describe sent
#    of the first tab meanwhile waits (beside one on the idle window) and the peak it reaches.
# Targets: peak at most 1.5 times settled, settled at most 128 MiB, the eight opens
# within 30 MiB of settled; while the agent's open runs, describes answer as on an idle
# window.
#   bench/open_memory.sh [BUILD_DIR] [RUNS] (default build and 3; medians are compared)
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-3}"
source "$root/bench/window_session.sh"
maximal="$session/maximal.quv"
large="$session/large.quv"
"$writer" "$maximal"
"$writer" "$large" 300

statusKiB() { awk -v key="^$2:" '$0 ~ key { print $2 }' "/proc/$1/status" 2>/dev/null; }

# Waits until the resident size has grown by less than 256 KiB over one second.
settle() {
  local pid=$1 last now
  last=$(statusKiB "$pid" VmRSS)
  for _ in $(seq 1 60); do
    sleep 1
    now=$(statusKiB "$pid" VmRSS)
    [[ -n "$now" ]] || return 1
    ((now - last < 256)) && return 0
    last=$now
  done
}

ports() {
  ss -Hltnp 2>/dev/null | awk -v pid="pid=$1," '$0 ~ pid { split($4, a, ":"); print a[length(a)] }'
}

# call PORT TOOL ARGS: the tool's answer.
call() {
  curl -sS -X POST -H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream' \
    --data "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"$2\",\"arguments\":$3}}" \
    "http://127.0.0.1:$1/mcp"
}

# Milliseconds since the epoch.
nowMs() { date +%s%3N; }

# start NAME COMMAND...: runs it, waits for its window; the pid lands in $pid.
start() {
  local name=$1
  shift
  "$@" >"$session/open.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 3000); do
    xdotool search --onlyvisible --name "$name" >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || { echo "no window named '$name' showed:" >&2; cat "$session/open.log" >&2; exit 1; }
    sleep 0.02
  done
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# A port the program's MCP server answers describe on, once it lists a tab titled $1.
waitForTab() {
  local port
  for _ in $(seq 1 1200); do
    for port in $(ports "$pid"); do
      call "$port" quv_describe '{}' 2>/dev/null | grep -q "$1" && { echo "$port"; return 0; }
    done
    kill -0 "$pid" 2>/dev/null || { echo "the program ended:" >&2; cat "$session/open.log" >&2; exit 1; }
    sleep 0.05
  done
  return 1
}

# "settled peak" in KiB of the bare window with text.
measureBare() {
  start "Bare Qt window with text" "$bare" --text
  settle "$pid"
  echo "$(statusKiB "$pid" VmRSS) $(statusKiB "$pid" VmHWM)"
  stop
}

# "settled peak reopened" in KiB of the program with the maximal document opened at
# start, the last after eight agents' opens of the same file.
measureStartOpen() {
  local port settled peak
  start "Dad Oderov" "$program" "$maximal"
  port=$(waitForTab maximal.quv)
  settle "$pid"
  settled=$(statusKiB "$pid" VmRSS) peak=$(statusKiB "$pid" VmHWM)
  for _ in $(seq 1 8); do
    call "$port" quv_open_document "{\"path\":\"$maximal\"}" | grep -q alreadyOpen ||
      { echo "an open of the shown document failed" >&2; exit 1; }
  done
  settle "$pid"
  echo "$settled $peak $(statusKiB "$pid" VmRSS)"
  stop
}

# "openMs longestDescribeMs idleDescribeMs peakKiB" of an agent's open of the large file.
measureAgentOpen() {
  local port before after t0 t1 longest=0 idle opener first
  start "Dad Oderov" "$program"
  port=$(waitForTab documentId)
  # Describes name the first tab, so that they time the wait, not a describe of the new one.
  first="{\"documentId\":\"$(call "$port" quv_describe '{}' | grep -o 'tab-[0-9]*' | head -1)\"}"
  settle "$pid"
  before=$(nowMs); call "$port" quv_describe "$first" >/dev/null; after=$(nowMs)
  idle=$((after - before))
  t0=$(nowMs)
  call "$port" quv_open_document "{\"path\":\"$large\"}" >"$session/opened.json" 2>"$session/opened.err" &
  opener=$!
  while kill -0 "$opener" 2>/dev/null; do
    before=$(nowMs); call "$port" quv_describe "$first" >/dev/null; after=$(nowMs)
    if ((after - before > longest)); then longest=$((after - before)); fi
  done
  wait "$opener"
  t1=$(nowMs)
  grep -q documentId "$session/opened.json" || { echo "the open failed: $(head -c 300 "$session/opened.json") $(cat "$session/opened.err")" >&2; exit 1; }
  echo "$((t1 - t0)) $longest $idle $(statusKiB "$pid" VmHWM)"
  stop
}

column() { local n=$1; shift; for row in "$@"; do echo "$row" | awk -v n="$n" '{ print $n }'; done; }

measureStartOpen >/dev/null  # warm the page cache and the settings folder
bareRows=() openRows=() agentRows=()
for ((i = 0; i < runs; i++)); do
  bareRows+=("$(measureBare)")
  openRows+=("$(measureStartOpen)")
  agentRows+=("$(measureAgentOpen)")
done
mapfile -t v < <(column 1 "${bareRows[@]}"); bareSettled=$(median "${v[@]}")
mapfile -t v < <(column 2 "${bareRows[@]}"); barePeak=$(median "${v[@]}")
mapfile -t v < <(column 1 "${openRows[@]}"); settled=$(median "${v[@]}")
mapfile -t v < <(column 2 "${openRows[@]}"); peak=$(median "${v[@]}")
mapfile -t v < <(column 3 "${openRows[@]}"); reopened=$(median "${v[@]}")
mapfile -t v < <(column 1 "${agentRows[@]}"); openMs=$(median "${v[@]}")
mapfile -t v < <(column 2 "${agentRows[@]}"); longest=$(median "${v[@]}")
mapfile -t v < <(column 3 "${agentRows[@]}"); idle=$(median "${v[@]}")
mapfile -t v < <(column 4 "${agentRows[@]}"); agentPeak=$(median "${v[@]}")
echo "runs: $runs each, in turn; medians"
echo "bare Qt window with text:        settled $(mib "$bareSettled") MiB, peak $(mib "$barePeak") MiB"
echo "maximal document at start:       settled $(mib "$settled") MiB, peak $(mib "$peak") MiB (file $(($(stat -c %s "$maximal") / 1000000)) MB; runs: ${openRows[*]} KiB)"
printf 'peak / settled: %.2f (target 1.5); settled %.1f MiB (target 128); settled beside the bare window: %.2fx\n' \
  "$(echo "$peak / $settled" | bc -l)" "$(echo "$settled / 1024" | bc -l)" "$(echo "$settled / $bareSettled" | bc -l)"
printf 'after eight opens of the same file: %.1f MiB, %+.1f MiB beside settled (target 30)\n' \
  "$(echo "$reopened / 1024" | bc -l)" "$(echo "($reopened - $settled) / 1024" | bc -l)"
echo "agent's open of $(($(stat -c %s "$large") / 1000000)) MB: ${openMs} ms, peak $(mib "$agentPeak") MiB; longest describe meanwhile ${longest} ms, idle describe ${idle} ms (runs: ${agentRows[*]})"
