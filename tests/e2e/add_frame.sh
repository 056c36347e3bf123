#!/usr/bin/env bash
# A frame added from the timeline, end to end on a virtual display: the timeline's
# "Add an empty frame" button pressed by name, the save dialog answered by typing a
# path, and the new frame found in the saved file.
# add_frame.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

startAccessibilityBus
startProgram
pressNamed "Add an empty frame" || { cat "$session/program.log"; exit 1; }
target="$session/framed.quv"
saveThroughDialog "$target"
python3 - "$target" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
frames = doc["frames"]
assert len(frames) == 2, frames
# An empty frame at the default speed of 10 fps.
assert frames[1]["durationMs"] == 100, frames
print("saved", sys.argv[1], "with frames", frames)
PY
