#!/usr/bin/env bash
# The time-lapse of a drawing, end to end on a virtual display: three strokes with the
# pen, the time-lapse panel opened from its File menu entry over AT-SPI, GIF chosen and
# exported through the save dialog, and a GIF with one frame per stroke plus the
# second's hold of the finished piece (23 frames at 24 fps).
# timelapse_export.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

startAccessibilityBus

startProgram
xdotool windowfocus --sync "$window"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
cx=$(( 52 + (WIDTH - 52 - 240) / 2 ))
cy=$(( HEIGHT / 2 ))
# Three strokes on three rows of the 32 x 32 canvas at zoom 16: three recorded steps.
for dy in -64 0 64; do
  xdotool mousemove --window "$window" $((cx - 80)) $((cy + dy))
  sleep 0.1
  xdotool mousedown 1
  for dx in $(seq -80 16 80); do xdotool mousemove --window "$window" $((cx + dx)) $((cy + dy)); done
  xdotool mouseup 1
  sleep 0.3
done

/usr/bin/python3 - "$program_pid" <<'PY'
import sys
from atspi import program_root, walk, named, until, press

pid = int(sys.argv[1])

def control(root, roles, name):
    return until(lambda: named(root, name, roles), f"no {name!r} control")[0]

root = program_root(pid)

entry = next(n for n in walk(root) if n.get_role_name() == "menu item" and n.get_name().startswith("Time-lapse"))
press(entry)
control(root, ("label",), "Snapshots")
press(control(root, ("push button", "toggle button"), "GIF"))
press(control(root, ("push button", "toggle button"), "1x"))
press(control(root, ("push button",), "Export"))
print("export asked for through the time-lapse panel")
PY

target="$session/drawing.gif"
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name "Save" | head -1) || {
  echo "no save dialog"; cat "$session/program.log"; exit 1; }
xdotool windowfocus --sync "$dialog"
xdotool type --delay 5 "$target"
xdotool key Return
for _ in $(seq 1 100); do [[ -s "$target" ]] && break; sleep 0.1; done
[[ -s "$target" ]] || { echo "nothing was exported"; cat "$session/program.log"; exit 1; }

info=$(gifsicle --info "$target")
for want in "26 images" "logical screen 32x32" "loop forever" "delay 0.04s"; do
  grep -q "$want" <<<"$info" || { echo "gifsicle: no '$want' in:"; echo "$info"; exit 1; }
done
ls "$HOME/.quv/timelapse" 2>/dev/null | grep -q . && { echo "an unsaved document left a recording file"; exit 1; }
echo "time-lapse GIF of 3 strokes and the hold exported"
