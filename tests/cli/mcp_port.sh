# Sourced. `mcpPortOf PID` prints the port on which the MCP server of process PID answers.
# Only that process's own listening sockets count, so another instance's server is never
# taken. Fails, saying why on standard error, if the process ends first or no server
# answers within 90 s (a sanitizer build reading a large document at start on a busy machine
# takes most of 30).
mcpPortOf() {
  local pid=$1 port
  for _ in $(seq 1 900); do
    port=$(ss -Hltnp 2>/dev/null | awk -v pid="pid=$pid," '$0 ~ pid { split($4, a, ":"); print a[length(a)] }' |
           while read -r p; do
             if curl -s -o /dev/null -w '%{http_code}' -X GET "http://127.0.0.1:$p/mcp" | grep -q 405; then echo "$p"; fi
           done | head -1)
    [[ -n "$port" ]] && { echo "$port"; return 0; }
    kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; return 1; }
    sleep 0.1
  done
  echo "no MCP server came up" >&2
  return 1
}
