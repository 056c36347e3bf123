#!/usr/bin/env bash
# The MCP round trip with the program's window up: starts the program as a user does
# (normal mode, its window on a virtual display of its own under Xvfb, or on the
# offscreen platform with BENCH_PLATFORM=offscreen), then runs mcp_window_latency.mjs
# against it: both documents' p50 ratios beside `ping` and their 100-client rates, and
# the client's own floor (the same requests answered at once by a server in the client).
#   bench/mcp_window_latency.sh [BUILD_DIR] [OPS]   (PERF_OUT=file records the
#   interface thread with perf while the benchmark runs, PERF_CALL_GRAPH=dwarf for
#   stacks through code built without frame pointers; BENCH_ONLY_PLAIN=1 stops after
#   the plain client's ops on the untitled tab, for that profile, BENCH_ONLY_PLAIN=maximal
#   after them on the maximal document alone)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tests/cli/mcp_port.sh"
build="${1:-$root/build}"
ops="${2:-1000}"
program="$build/dadoderov"
writer="$build/bench/dad_maximal_document"
for tool in "$program" "$writer"; do
  [[ -x "$tool" ]] || { echo "missing $tool (build dadoderov and dad_maximal_document)" >&2; exit 1; }
done
platform="${BENCH_PLATFORM:-xcb}"
# The virtual display's session, which ends with the script.
[[ "$platform" == xcb ]] && source "$root/tests/e2e/xvfb_session.sh"
work=$(mktemp -d)
cleanup() {
  [[ -n "${perf_pid:-}" ]] && { kill -INT "$perf_pid" 2>/dev/null || true; wait "$perf_pid" 2>/dev/null || true; }
  [[ -n "${pid:-}" ]] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  rm -rf "$work"
  if declare -F endSession >/dev/null; then endSession; fi
}
trap cleanup EXIT
mkdir -p "$work/home"
"$writer" "$work/maximal.quv"
echo "platform: $platform"
HOME="$work/home" QT_QPA_PLATFORM="$platform" "$program" >"$work/out.log" 2>&1 &
pid=$!
port=$(mcpPortOf "$pid") || { cat "$work/out.log"; exit 1; }
if [[ -n "${PERF_OUT:-}" ]]; then
  perf record -F 999 --call-graph "${PERF_CALL_GRAPH:-fp}" -t "$pid" -o "$PERF_OUT" >/dev/null 2>&1 &
  perf_pid=$!
fi
node "$root/bench/mcp_window_latency.mjs" \
  "http://127.0.0.1:$port/mcp" "$pid" "$work/maximal.quv" "$ops"
# What the time-lapse recording of the documents grew to over the run.
for f in "$work/home/.quv/timelapse"/*; do
  [[ -f "$f" ]] && echo "time-lapse recording $(basename "$f"): $(stat -c %s "$f") bytes"
done
