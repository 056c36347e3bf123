#!/usr/bin/env bash
# Open-with on a Linux desktop: `cmake --install` into a temporary prefix puts a valid
# desktop entry, the MIME type of .quv and .fenru files and the icon in place, and the
# entry's Exec line, expanded as a file manager does for a .fenru file, starts the
# installed program with that document as its active tab.
# open_with_installed.sh <build dir> <a .quv fixture>
set -euo pipefail
source "$(dirname "$0")/../cli/mcp_port.sh"
build=$1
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
fail() { echo "$*"; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install failed"; }
entry="$prefix/share/applications/com.zudel.dadoderov.desktop"
[[ -f "$entry" ]] || fail "no desktop entry at $entry"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'MimeType=application/x-dadoderov-document;' "$entry" || fail "the entry names no document type"

mime="$prefix/share/mime"
xmllint --noout "$mime/packages/com.zudel.dadoderov.xml"
# It warns that the temporary prefix is not searched; the globs it writes are what counts.
update-mime-database "$mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log"; fail "the MIME type does not load"; }
for glob in quv fenru; do
  grep -qx "50:application/x-dadoderov-document:\*\.$glob" "$mime/globs2" || fail "*.$glob is not our type"
done

for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/com.zudel.dadoderov.png"
  pngcheck "$icon" | grep -q "^OK: .*(${size}x${size}," || fail "icon $icon is not a ${size} px PNG"
done

# The entry's Exec as a file manager runs it: %F becomes the chosen file's path.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
program=${exec_line%% *}
[[ "${exec_line#* }" == "%F" ]] || fail "Exec takes no files: $exec_line"
[[ -x "$program" && "$program" == "$prefix"/* ]] || fail "Exec names no installed program: $program"
[[ -f "$(dirname "$program")/libdadoderov-window.so" ]] || fail "the window module is not beside the program"

mkdir -p "$work/home" "$work/art"
cp "$fixture" "$work/art/Old Walk.fenru"
HOME="$work/home" QT_QPA_PLATFORM=offscreen "$program" "$work/art/Old Walk.fenru" >"$work/out.log" 2>&1 &
pid=$!
port=$(mcpPortOf "$pid") || { cat "$work/out.log"; exit 1; }
call='{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"quv_describe","arguments":{}}}'
reply=$(curl -s -X POST -H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream' \
        --data "$call" "http://127.0.0.1:$port/mcp")
python3 - "$work/art/Old Walk.fenru" "$reply" <<'PY'
import json, os, sys
path, reply = os.path.realpath(sys.argv[1]), sys.argv[2]
body = reply[reply.index("{"):] if not reply.startswith("{") else reply
if body.startswith("data:"):
    body = body[5:]
result = json.loads(body.strip().splitlines()[0] if "\n" in body else body)["result"]
tabs = json.loads(result["content"][0]["text"])["tabs"]
active = [t for t in tabs if t["active"]]
assert active and active[0]["path"] == path, tabs
print("opened", path, "as", active[0]["id"])
PY
