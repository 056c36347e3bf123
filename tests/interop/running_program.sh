# Sourced: starts "$program" in normal mode on the offscreen platform with a home folder
# of its own ($work/home) and sets $port to the port its MCP server listens on. Only
# the program's own listening sockets count, so another instance's server is never taken.
set -euo pipefail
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
port=""
for _ in $(seq 1 200); do
  port=$(ss -Hltnp 2>/dev/null | awk -v pid="pid=$pid," '$0 ~ pid { split($4, a, ":"); print a[length(a)] }' |
         while read -r p; do
           if curl -s -o /dev/null -w '%{http_code}' -X GET "http://127.0.0.1:$p/mcp" | grep -q 405; then echo "$p"; fi
         done | head -1)
  [[ -n "$port" ]] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/out.log"; echo "the program ended early"; exit 1; }
  sleep 0.1
done
[[ -n "$port" ]] || { cat "$work/out.log"; echo "no MCP server came up"; exit 1; }
