#!/usr/bin/env bash
# An autotile sheet exported from the window as a Tiled tileset, end to end on a virtual
# display: the autotile dialog from the File menu, Tiled chosen and Export pressed over
# AT-SPI, the path typed into the real save dialog; then Tiled's own reader loads the
# .tsx written beside the sheet.
# export_autotile_tiled.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

mkdir -p "$session/art" "$session/tiles"
doc="$session/art/grass.quv"
# A 16 x 24 base: 2 by 3 tiles of 8 pixels, in a checker of two greens.
python3 - "$doc" <<'PY'
import base64, json, sys
w, h = 16, 24
pixels = bytes(1 + (x // 4 + y // 4) % 2 for y in range(h) for x in range(w))
json.dump({"version": 3, "width": w, "height": h, "palette": ["transparent", "#60b060", "#305830"],
           "frames": [{"durationMs": 100}], "layers": [{"name": "Base", "visible": True}],
           "cels": [{"layer": 0, "frame": 0, "data": base64.b64encode(pixels).decode()}],
           "deformers": [], "meta": {}}, open(sys.argv[1], "w"))
PY

# press <name>: the shown control of that accessible name, pressed over AT-SPI.
press() {
  /usr/bin/python3 - "$program_pid" "$1" <<'PY'
import sys, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
pid, name = int(sys.argv[1]), sys.argv[2]
def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)
def shown(n):
    return n.get_state_set().contains(Atspi.StateType.SHOWING) and Atspi.Action.get_n_actions(n) > 0
def act(n):
    names = [Atspi.Action.get_action_name(n, i) for i in range(Atspi.Action.get_n_actions(n))]
    return next((i for i, a in enumerate(names) if a.lower() in ("press", "toggle", "click")), 0)
for _ in range(80):
    desktop = Atspi.get_desktop(0)
    apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    found = next((n for a in apps if a is not None and a.get_process_id() == pid
                  for n in walk(a) if n.get_name() == name and shown(n)), None)
    if found:
        Atspi.Action.do_action(found, act(found))
        sys.exit(0)
    time.sleep(0.1)
sys.exit(f"no control named {name}")
PY
}

startAccessibilityBus
startProgram "$doc"
xdotool windowfocus --sync "$window"
sleep 0.5
{ press File && press "Expand Autotile…" && press Tiled && press Export; } || { cat "$session/program.log"; exit 1; }
target="$session/tiles/grass-autotile.png"
dialog=$(timeout 15 xdotool search --sync --onlyvisible --name "Save" | head -1) || {
  echo "no save dialog"; cat "$session/program.log"; exit 1; }
xdotool windowfocus --sync "$dialog"
xdotool type --delay 5 "$target"
xdotool key Return
tsx="$session/tiles/grass-autotile.tsx"
for _ in $(seq 1 100); do [[ -s "$tsx" ]] && break; sleep 0.1; done
[[ -s "$target" && -s "$tsx" ]] || { echo "the tileset was not written"; cat "$session/program.log"; exit 1; }
stopProgram

QT_QPA_PLATFORM=offscreen tiled --export-tileset json "$tsx" "$session/tiles/grass.json" ||
  { echo "Tiled could not read the tileset"; cat "$tsx"; exit 1; }
python3 - "$session/tiles/grass.json" "$(identify -format '%w %h' "$target")" <<'PY'
import json, sys
tileset = json.load(open(sys.argv[1]))
w, h = map(int, sys.argv[2].split())
assert tileset["tilecount"] == 48, tileset["tilecount"]
assert tileset["image"] == "grass-autotile.png", tileset["image"]
assert (tileset["imagewidth"], tileset["imageheight"]) == (w, h), (tileset["imagewidth"], tileset["imageheight"], w, h)
assert tileset["tilewidth"] == 8 and tileset["tileheight"] == 8, tileset
print("Tiled read", tileset["tilecount"], "tiles of", w, "x", h)
PY
