#!/usr/bin/env bash
# A terrain made and painted end to end on a virtual display: the canvas filled with the
# fill tool (the base block), View > Terrain View… from the menu and smaller tiles and
# Create in the dialog over AT-SPI, a pen stroke dragged with xdotool along the terrain's
# own window and a click on its Bake, and the baked layer found in the saved document.
# terrain_view.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

startAccessibilityBus

startProgram
sizeAndFocus
eval "$(xdotool getwindowgeometry --shell "$window")"
# The fill tool over the empty canvas in the stage's middle fills the whole layer, so
# any base block on it holds pixels.
xdotool key --window "$window" f
sleep 0.2
xdotool mousemove --window "$window" $(( 52 + (WIDTH - 52 - 240) / 2 )) $(( HEIGHT / 2 )) click 1
sleep 0.3

# The menu entry and the dialog over AT-SPI; where the terrain's window lies.
/usr/bin/python3 - "$program_pid" "$session/stroke" <<'PY'
import sys, time
from atspi import program_root, walk, named, until, press, extents

pid, stroke_file = int(sys.argv[1]), sys.argv[2]

root = program_root(pid)
entry = until(lambda: next((n for n in walk(root) if n.get_role_name() == "menu item"
                            and n.get_name().startswith("Terrain View")), None), "no Terrain View… entry")
press(entry)
smaller = until(lambda: named(root, "Smaller tile"), "the terrain dialog never opened")[0]
for _ in range(4):  # 16 px tiles to 8: a 16 x 24 block on the 32 x 32 canvas
    press(smaller)
    time.sleep(0.1)
press(until(lambda: named(root, "Create", ("push button",)), "no Create button")[0])
# The strokes need the picture's place on the screen: the terrain's window opens 16 px
# down the stage at its right edge, 384 px of picture wide (16 cells of 8 px at zoom 3)
# under its 22 px bar and tool row.
stage = until(lambda: named(root, "Canvas", ("filler",)), "no stage")[0]
time.sleep(0.5)
box = extents(stage)
left = box.x + box.width - 384 - 24
top = box.y + 16
with open(stroke_file, "w") as out:
    # Along the top row of cells (the canvas takes the baked tiles that fit on it, the
    # top-left ones), then the footer's Bake button near the window's right end.
    out.write(f"{left + 14} {left + 370} {top + 64} {left + 386 - 65} {top + 450}\n")
PY
read -r x0 x1 y bx by <"$session/stroke"
xdotool mousemove "$x0" "$y"
sleep 0.1
xdotool mousedown 1
for x in $(seq "$x0" 12 "$x1"); do xdotool mousemove "$x" "$y"; done
xdotool mouseup 1
sleep 0.3

xdotool mousemove "$bx" "$by" click 1
sleep 0.5

target="$session/terrain.quv"
xdotool windowfocus --sync "$window"
saveThroughDialog "$target"
python3 - "$target" <<'PY'
import base64, json, sys
doc = json.load(open(sys.argv[1]))
terrains = doc.get("terrains", [])
assert len(terrains) == 1, terrains
t = terrains[0]
cells = base64.b64decode(t["cells"])
painted = [i for i, c in enumerate(cells) if c & 1]
assert t["tile"] == 8 and len(painted) >= 8, (t["tile"], painted)
rows = {i // t["cols"] for i in painted}
assert len(rows) == 1, f"painted rows {sorted(rows)}"
layers = doc["layers"]
assert len(layers) == 2, [l["name"] for l in layers]
baked = len(layers) - 1
images = [base64.b64decode(doc["images"][c["image"]]) for c in doc["cels"] if c["layer"] == baked]
assert images and any(any(v for v in image) for image in images), "the baked layer is empty"
print("terrain", t["name"], "painted", len(painted), "cells; baked layer", layers[baked]["name"], "saved in", sys.argv[1])
PY
