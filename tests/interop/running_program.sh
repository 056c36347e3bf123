# Sourced: starts "$program" in normal mode on the offscreen platform with a home folder
# of its own ($work/home) and sets $port to the port its MCP server listens on. Only
# the program's own listening sockets count, so another instance's server is never taken.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../cli/mcp_port.sh"
work=$(mktemp -d)
# The program must end on a termination signal, dirty tabs or not.
endProgram() {
  local status=$?
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end on SIGTERM"
    kill -9 "$pid" 2>/dev/null || true
    status=1
  fi
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
  exit "$status"
}
trap endProgram EXIT
mkdir -p "$work/home"
HOME="$work/home" QT_QPA_PLATFORM=offscreen "$program" >"$work/out.log" 2>&1 &
pid=$!
port=$(mcpPortOf "$pid") || { cat "$work/out.log"; exit 1; }
