#!/usr/bin/env bash
# Opening a PSD of many layers with the window up, as a user does (Ctrl+O, the file
# typed into the open dialog, Enter on the import dialog), on a virtual display: the
# longest the window's event loop stalls from the import's confirmation until the new tab
# has settled, beside the same for a PSD of 10 layers in the same run. The stall is the
# longest time between two answers of the window to quv_describe requests of the first
# tab, sent one after another throughout (one the window left for 30 s goes unanswered).
# Target: the large file stalls the window no more than a few times the small one.
#   bench/psd_open_stall.sh [BUILD_DIR] [RUNS] [LAYERS]  (default build, 3 and 10000; medians)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-3}"
layers="${3:-10000}"
program="$build/dadoderov"
[[ -x "$program" ]] || { echo "missing $program (build dadoderov)" >&2; exit 1; }
source "$root/tests/cli/mcp_port.sh"
source "$root/tests/e2e/xvfb_session.sh"
export NODE_PATH="$root/tests/interop/node_modules"
[[ -d "$NODE_PATH/ag-psd" ]] || { echo "missing ag-psd (npm ci in tests/interop)" >&2; exit 1; }
small="$session/small10.psd"
large="$session/large$layers.psd"
node "$root/bench/psd_layers.js" "$small" 10
node "$root/bench/psd_layers.js" "$large" "$layers"

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
nowMs() { date +%s%3N; }
call() {
  curl -sS -X POST -H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream' \
    --data "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"$2\",\"arguments\":$3}}" \
    "http://127.0.0.1:$1/mcp"
}

# Waits until the process has used under 20 ms of processor time in each of two half
# seconds running: the file is read, and the import dialog waits for its answer.
waitIdle() {
  local pid=$1 last now quiet=0
  last=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  for _ in $(seq 1 1200); do
    sleep 0.5
    now=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    if ((now - last <= 2)); then quiet=$((quiet + 1)); else quiet=0; fi
    ((quiet >= 2)) && return 0
    last=$now
  done
  echo "the program never went idle" >&2
  exit 1
}

# measure FILE: "openMs longestStallMs idleDescribeMs" for one open of FILE.
measure() {
  local file=$1 name port first before=0 after idle longest=0 t0 last opened="" dialog
  name=$(basename "$file" .psd)
  startProgram
  port=$(mcpPortOf "$program_pid")
  first="{\"documentId\":\"$(call "$port" quv_describe '{}' | grep -o 'tab-[0-9]*' | head -1)\"}"
  sleep 1
  before=$(nowMs); call "$port" quv_describe "$first" >/dev/null; after=$(nowMs)
  idle=$((after - before))
  xdotool windowfocus --sync "$window"
  xdotool key --window "$window" ctrl+o
  dialog=$(timeout 15 xdotool search --sync --onlyvisible --name "Open" | head -1) || { echo "no open dialog" >&2; exit 1; }
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 5 "$file"
  xdotool key Return
  sleep 0.5
  waitIdle "$program_pid"  # the file is read off the window's thread, then the import dialog shows
  xdotool windowfocus --sync "$window"
  t0=$(nowMs)
  last=$t0
  xdotool key --window "$window" Return  # the import dialog's confirm button is focused
  while ((before - t0 < 900000)); do
    before=$(nowMs)
    call "$port" quv_describe "$first" >"$session/describe.json"
    after=$(nowMs)
    grep -q "did not answer" "$session/describe.json" && continue
    ((after - last > longest)) && longest=$((after - last))
    last=$after
    if [[ -z "$opened" ]] && grep -q "$name" "$session/describe.json"; then opened=$after; fi
    # Two seconds past the tab's arrival the window has built what it shows.
    [[ -n "$opened" ]] && ((after - opened > 2000)) && break
  done
  [[ -n "$opened" ]] || { echo "the import of $file never opened a tab" >&2; cat "$session/program.log" >&2; exit 1; }
  echo "$((opened - t0)) $longest $idle"
  stopProgram
}

column() { local n=$1; shift; for row in "$@"; do echo "$row" | awk -v n="$n" '{ print $n }'; done; }

measure "$small" >/dev/null  # warm the page cache and the settings folder
smallRows=() largeRows=()
for ((i = 0; i < runs; i++)); do
  smallRows+=("$(measure "$small")")
  largeRows+=("$(measure "$large")")
done
echo "runs: $runs each, in turn; medians; ms"
for set in small large; do
  declare -n rows="${set}Rows"
  mapfile -t v < <(column 1 "${rows[@]}"); openMs=$(median "${v[@]}")
  mapfile -t v < <(column 2 "${rows[@]}"); stall=$(median "${v[@]}")
  mapfile -t v < <(column 3 "${rows[@]}"); idle=$(median "${v[@]}")
  label=$([[ $set == small ]] && echo "10 layers (anchor)" || echo "$layers layers")
  echo "$label: open to tab ${openMs}, longest stall ${stall}, idle describe ${idle}"
done
