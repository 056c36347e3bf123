#!/usr/bin/env bash
# A document named on the command line opens as a tab after untitled-1: the program starts
# with a path on the offscreen platform, and its MCP server's describe lists both. The
# document is padded past 64 MiB, which File > Open takes too.
# open_at_start.sh <program> <a .quv fixture>
set -euo pipefail
source "$(dirname "$0")/../cli/mcp_port.sh"
program=$1
fixture=$2
work=$(mktemp -d)
pid=""
finish() {
  local status=$?
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do [[ -z "$pid" ]] || kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  [[ -n "$pid" ]] && kill -9 "$pid" 2>/dev/null || true
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
mkdir -p "$work/home" "$work/art"
cp "$fixture" "$work/art/Walk Cycle.quv"
head -c $((64 * 1024 * 1024 + 1)) /dev/zero | tr '\0' ' ' >>"$work/art/Walk Cycle.quv"
cd "$work/art"
# A relative path, as a file manager or a shell hands it over.
HOME="$work/home" QT_QPA_PLATFORM=offscreen "$program" "Walk Cycle.quv" >"$work/out.log" 2>&1 &
pid=$!
port=$(mcpPortOf "$pid") || { cat "$work/out.log"; exit 1; }
call='{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"quv_describe","arguments":{}}}'
reply=$(curl -s -X POST -H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream' \
        --data "$call" "http://127.0.0.1:$port/mcp")
python3 - "$work/art/Walk Cycle.quv" "$reply" <<'PY'
import json, os, sys
path, reply = os.path.realpath(sys.argv[1]), sys.argv[2]
body = reply[reply.index("{"):] if not reply.startswith("{") else reply
if body.startswith("data:"):
    body = body[5:]
result = json.loads(body.strip().splitlines()[0] if "\n" in body else body)["result"]
described = json.loads(result["content"][0]["text"])
tabs = described["tabs"]
active = [t for t in tabs if t["active"]]
assert [t["title"] for t in tabs] == ["untitled-1", "Walk Cycle.quv"] and tabs[1]["path"] == path, tabs
assert active and active[0]["path"] == path and active[0]["title"] == "Walk Cycle.quv", tabs
print("opened", path, "as", active[0]["id"], "of", len(tabs), "tabs")
PY
