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

startAccessibilityBus
startProgram "$doc"
xdotool windowfocus --sync "$window"
sleep 0.5
{ pressNamed File && pressNamed "Expand Autotile…" && pressNamed Tiled && pressNamed Export; } || { cat "$session/program.log"; exit 1; }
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
