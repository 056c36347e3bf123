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
target="$session/first.quv"
saveThroughDialog "$target"
python3 - "$target" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
assert doc["width"] == 32 and doc["height"] == 32, doc.keys()
print("saved", sys.argv[1], doc["width"], "x", doc["height"])
PY
