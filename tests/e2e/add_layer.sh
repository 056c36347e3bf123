#!/usr/bin/env bash
# A layer added from the layer panel, end to end on a virtual display: a click on the
# panel's "Add layer" button, the save dialog answered by typing a path, and the new
# layer found in the saved file.
# add_layer.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

startProgram
# The side column's 240 px stand at the window's right edge, the dock's 180 px at its
# foot above the timeline and the status line; "Add layer" is the rightmost button of the layer
# panel's header, under the dock's chips.
clickFromCorner 44 304
target="$session/layered.quv"
saveThroughDialog "$target"
python3 - "$target" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
names = [l["name"] for l in doc["layers"]]
assert len(names) == 2, names
print("saved", sys.argv[1], "with layers", names)
PY
