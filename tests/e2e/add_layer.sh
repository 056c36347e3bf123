#!/usr/bin/env bash
# A layer added from the layer panel, end to end on a virtual display: the panel's
# "Add layer" button pressed by name, the save dialog answered by typing a path, and the
# new layer found in the saved file.
# add_layer.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

startAccessibilityBus
startProgram
pressNamed "Add layer" || { cat "$session/program.log"; exit 1; }
target="$session/layered.quv"
saveThroughDialog "$target"
python3 - "$target" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
names = [l["name"] for l in doc["layers"]]
assert len(names) == 2, names
print("saved", sys.argv[1], "with layers", names)
PY
