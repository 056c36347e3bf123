#!/usr/bin/env bash
# A user's first save, end to end on a virtual display: a new document from the
# keyboard, the save dialog answered by typing a path, and the file read back.
# save_through_dialog.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

startProgram
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+n
sleep 0.3
xdotool key --window "$window" ctrl+s
dialog=$(timeout 15 xdotool search --sync --onlyvisible --name "Save" | head -1) || {
  echo "no save dialog"
  cat "$session/program.log"
  exit 1
}
target="$session/first.quv"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 5 "$target"
xdotool key Return
for _ in $(seq 1 100); do [[ -s "$target" ]] && break; sleep 0.1; done
[[ -s "$target" ]] || { echo "nothing was saved"; cat "$session/program.log"; exit 1; }
python3 - "$target" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
assert doc["width"] == 32 and doc["height"] == 32, doc.keys()
print("saved", sys.argv[1], doc["width"], "x", doc["height"])
PY
