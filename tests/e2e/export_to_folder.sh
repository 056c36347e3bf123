#!/usr/bin/env bash
# An export into a folder, end to end on a virtual display: File > Export PNG Sequence
# over AT-SPI, its Export button, the folder dialog answered by typing a folder in the
# home folder, and one PNG per frame read back from that folder.
# export_to_folder.sh <program> <a .quv fixture>
program=$1
fixture=$2
source "$(dirname "$0")/xvfb_session.sh"

mkdir -p "$session/art" "$HOME/frames"
doc="$session/art/walk.quv"
cp "$fixture" "$doc"
frames=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["frames"]))' "$doc")

startAccessibilityBus
startProgram "$doc"
xdotool windowfocus --sync "$window"
sleep 0.5

# exportSequence <folder>: the sequence dialog from the File menu, Export, and the folder typed.
exportSequence() {
  /usr/bin/python3 - "$program_pid" <<'PY'
import sys
from atspi import program_root, walk, named, until, press
root = program_root(int(sys.argv[1]))
entry = until(lambda: next((n for n in walk(root) if n.get_role_name() == "menu item"
                            and (n.get_name() or "").startswith("Export PNG Sequence")), None),
              "no Export PNG Sequence menu item")
press(entry)
press(until(lambda: named(root, "Export", ("push button",)), "no Export button")[0])
PY
  local dialog
  dialog=$(timeout 15 xdotool search --sync --onlyvisible --name "Find Directory|Open" | head -1) || {
    echo "no folder dialog"; cat "$session/program.log"; exit 1; }
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 5 "$1"
  xdotool key Return
}

exportSequence "$HOME/frames"
for _ in $(seq 1 100); do
  [[ $(find "$HOME/frames" -name '*.png' | wc -l) -ge $frames ]] && break
  sleep 0.1
done
written=$(find "$HOME/frames" -name '*.png' | wc -l)
[[ $written -eq $frames ]] || { echo "wrote $written of $frames frames"; ls -la "$HOME/frames"; cat "$session/program.log"; exit 1; }
for file in "$HOME"/frames/*.png; do
  identify "$file" >/dev/null || { echo "not a PNG: $file"; exit 1; }
done
echo "the sequence wrote $written PNG files into the folder picked"
