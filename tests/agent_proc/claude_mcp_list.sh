#!/usr/bin/env bash
# The real Claude Code program, configured with the running editor's MCP server, reports
# it connected: claude_mcp_list.sh <program> <tests folder>
program=$1
tests=$2
claude="$(cd "$tests" && pwd)/agent_proc/node_modules/.bin/claude"
[[ -x "$claude" ]] || { echo "claude is not installed (scripts/install-deps.sh)"; exit 1; }
source "$tests/interop/running_program.sh"
cd "$work"
HOME="$work/home" "$claude" mcp add --transport http dadoderov "http://127.0.0.1:$port/mcp" >/dev/null
listed=$(HOME="$work/home" timeout 120 "$claude" mcp list 2>&1)
echo "$listed"
grep -q "dadoderov: http://127.0.0.1:$port/mcp (HTTP) - .* Connected" <<<"$listed"
