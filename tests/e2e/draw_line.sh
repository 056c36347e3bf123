#!/usr/bin/env bash
# A line drawn with the pen on the real canvas, end to end on a virtual display: the
# mouse is pressed, dragged across the middle of the stage and released, the document
# is saved through the dialog, and the file holds one row of painted pixels.
# draw_line.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

startProgram
xdotool windowfocus --sync "$window"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
# The stage lies between the 52 px tool rail and the 240 px panel column; the canvas
# (32 x 32 at zoom 16) is centred in it, so its middle row is near the stage's middle.
cx=$(( 52 + (WIDTH - 52 - 240) / 2 ))
cy=$(( HEIGHT / 2 ))
xdotool mousemove --window "$window" $((cx - 120)) "$cy"
sleep 0.1
xdotool mousedown 1
for dx in $(seq -120 8 120); do
  xdotool mousemove --window "$window" $((cx + dx)) "$cy"
done
xdotool mouseup 1
sleep 0.3
target="$session/line.quv"
saveThroughDialog "$target"
python3 - "$target" <<'PY'
import base64, json, sys
doc = json.load(open(sys.argv[1]))
w, h = doc["width"], doc["height"]
painted = []
for text in doc["images"]:
    data = base64.b64decode(text) if text else b""
    painted += [(i % w, i // w) for i, v in enumerate(data) if v]
rows = {y for _, y in painted}
xs = sorted(x for x, _ in painted)
# 240 screen pixels at zoom 16 cross 15 cells: one row, no gaps.
assert len(rows) == 1, f"painted rows {sorted(rows)}"
assert len(xs) >= 12 and xs == list(range(xs[0], xs[-1] + 1)), f"painted cells {xs}"
print("line of", len(xs), "cells on row", rows.pop(), "in", sys.argv[1])
PY
