#!/usr/bin/env bash
# A document named on the command line is saved back to its own file, end to end on a
# virtual display: the program starts with the path (outside any folder the file scope
# holds), a pen stroke is dragged across the canvas, Ctrl+S, and the stroke is found in
# the file on disk with no save dialog asked.
# save_opened_at_start.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

mkdir -p "$session/art"
target="$session/art/hero.quv"
# A blank 32 x 32 document of one layer.
python3 - "$target" <<'PY'
import base64, json, sys
doc = {
    "version": 6, "width": 32, "height": 32, "meta": {},
    "palette": ["transparent", "#000000", "#ffffff", "#ff0000"],
    "frames": [{"durationMs": 100}],
    "layers": [{"id": "layer-1", "name": "Ink", "visible": True, "opacity": 1}],
    "images": [base64.b64encode(bytes(32 * 32)).decode()],
    "cels": [{"layer": 0, "frame": 0, "image": 0}],
    "deformers": [],
}
json.dump(doc, open(sys.argv[1], "w"), indent=2)
PY
before=$(stat -c %Y.%s "$target")

startProgram "$target"
xdotool windowfocus --sync "$window"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
# The stage lies between the 52 px tool rail and the 240 px panel column.
cx=$(( 52 + (WIDTH - 52 - 240) / 2 ))
cy=$(( HEIGHT / 2 ))
xdotool mousemove --window "$window" $((cx - 60)) "$cy"
sleep 0.1
xdotool mousedown 1
for dx in $(seq -60 6 60); do
  xdotool mousemove --window "$window" $((cx + dx)) "$cy"
done
xdotool mouseup 1
sleep 0.3
xdotool key --window "$window" ctrl+s
for _ in $(seq 1 100); do [[ "$(stat -c %Y.%s "$target")" != "$before" ]] && break; sleep 0.1; done
if timeout 1 xdotool search --onlyvisible --name "Save" >/dev/null 2>&1; then
  echo "a save dialog asked for the path of a document that has one"
  exit 1
fi
python3 - "$target" "$session/program.log" <<'PY'
import base64, json, sys
doc = json.load(open(sys.argv[1]))
w = doc["width"]
painted = []
for text in doc["images"]:
    data = base64.b64decode(text) if text else b""
    painted += [(i % w, i // w) for i, v in enumerate(data) if v]
if not painted:
    print(open(sys.argv[2]).read())
    sys.exit("the stroke is not in " + sys.argv[1])
rows = {y for _, y in painted}
assert len(rows) == 1, f"painted rows {sorted(rows)}"
print("stroke of", len(painted), "cells on row", rows.pop(), "saved back to", sys.argv[1])
PY
