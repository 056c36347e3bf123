#!/usr/bin/env bash
# Pictures of the main window in named states, for review by eye without a display:
# scripts/screenshots.sh [folder] (default build/screenshots). Needs a built program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$root/build/screenshots}" && cd "${1:-$root/build/screenshots}" && pwd)"
program="${DAD_PROGRAM:-$root/build/dadoderov}"
[[ -x "$program" ]] || { echo "no program at $program (build it, or set DAD_PROGRAM)"; exit 1; }
source "$root/tests/e2e/xvfb_session.sh"
sample="$root/tests/formats/fixtures/v6-parts.quv"

# launch <settings json> [program args...]: the program started with those settings.
launch() {
  local settings=$1
  shift
  mkdir -p "$HOME/.dadoderov"
  printf '%s\n' "$settings" >"$HOME/.dadoderov/settings.json"
  startProgram "$@"
}

# capture <name>: the window as it is now; then the program ends.
capture() {
  import -window "$window" "$out/$1.png"
  stopProgram
  echo "$out/$1.png"
}

# shot <name> <settings json> [program args...]
shot() {
  local name=$1
  shift
  launch "$@"
  sleep 1  # let the first frames settle
  capture "$name"
}

# The window filling a 1280 x 720 and a 1600 x 1000 screen (its kept size is the
# screen's), in English and Japanese, light and dark, over the sample:
# window-<size>-<language>-<theme>. DAD_SHOTS=sizes takes only these.
sizeShots() {
  local size language theme
  for size in 1280x720 1600x1000; do
    stopXvfb
    XVFB_SCREEN=$size startDisplay
    mkdir -p "$HOME/.local/share/com.zudel.dadoderov"
    printf '{"x": 0, "y": 0, "width": %d, "height": %d, "maximized": false}\n' "${size%x*}" "${size#*x}" \
      >"$HOME/.local/share/com.zudel.dadoderov/.window-state.json"
    for language in en ja; do
      for theme in light dark; do
        shot "window-$size-$language-$theme" "{\"ui.language\": \"$language\", \"appearance.theme\": \"$theme\"}" "$sample"
      done
    done
  done
  rm -f "$HOME/.local/share/com.zudel.dadoderov/.window-state.json"
}
if [[ "${DAD_SHOTS:-}" == sizes ]]; then
  sizeShots
  exit 0
fi

# The agent panel open on the stand-in agent in a window that fills each screen users
# have, and a 2560 x 1440 screen at scale 2: agent-<size>. DAD_SHOTS=agent takes only these.
agentShots() {
  local size scale logical
  for size in 800x600 1280x720 1366x768 1600x1000 2560x1440; do
    scale=1
    [[ $size == 2560x1440 ]] && scale=2
    logical="$(( ${size%x*} / scale ))x$(( ${size#*x} / scale ))"
    stopXvfb
    XVFB_SCREEN=$size startDisplay
    [[ -n "$bus_pid" ]] || startAccessibilityBus
    mkdir -p "$HOME/.local/share/com.zudel.dadoderov"
    printf '{"x": 0, "y": 0, "width": %d, "height": %d, "maximized": false}\n' "${logical%x*}" "${logical#*x}" \
      >"$HOME/.local/share/com.zudel.dadoderov/.window-state.json"
    QT_SCALE_FACTOR=$scale DADODEROV_AGENT_MOCK=ok launch '{"agent.enabled": true}'
    pressNamed "AI Agent" 30
    sleep 1
    capture "agent-$size"
  done
  rm -f "$HOME/.local/share/com.zudel.dadoderov/.window-state.json"
}
if [[ "${DAD_SHOTS:-}" == agent ]]; then
  agentShots
  exit 0
fi

shot empty '{}'
shot sample '{}' "$sample"
shot dark '{"appearance.theme": "dark"}' "$sample"
shot japanese '{"ui.language": "ja"}' "$sample"

# The canvas zoomed in around the pointer with Ctrl and the wheel, over the sample.
launch '{}' "$sample"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((52 + (WIDTH - 292) / 2)) $((HEIGHT / 2))
xdotool keydown ctrl
for _ in 1 2 3 4 5 6 7 8; do xdotool click 4; done
xdotool keyup ctrl
sleep 0.5
capture canvas-zoomed
# The timeline over the maximal document: 64 layers by 64 frames.
maximalWriter="$root/build/bench/dad_maximal_document"
if [[ -x "$maximalWriter" ]]; then
  # Cropped to 96 x 96 so the file stays small and opens fast; the timeline's 64 x 64
  # cells are what the shot is for.
  "$maximalWriter" "$session/maximal-full.quv"
  python3 - "$session/maximal-full.quv" "$out/maximal.quv" <<'PY'
import base64, json, sys
doc = json.load(open(sys.argv[1]))
side, width = 96, doc["width"]
def crop(text):
    raw = base64.b64decode(text)
    return base64.b64encode(b"".join(raw[y * width:y * width + side] for y in range(side))).decode()
doc["images"] = [crop(image) for image in doc["images"]]
doc["width"] = doc["height"] = side
json.dump(doc, open(sys.argv[2], "w"))
PY
  shot timeline-maximal '{}' "$out/maximal.quv"
fi
# Focus mode (its key is Tab): the stage without the tool rail and the panel column.
launch '{}' "$sample"
sleep 1
xdotool windowfocus --sync "$window" key Tab
sleep 0.5
capture focus-mode
# The text tool with a draft typed into the canvas's box before Enter: the preview over
# the canvas, and the options bar's text group naming the character its font lacks.
launch '{}'
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool windowfocus --sync "$window" key t
xdotool mousemove --window "$window" $((52 + (WIDTH - 292) / 2 - 100)) $((HEIGHT / 2 - 120)) click 1
sleep 0.3
xdotool type --delay 20 "Hi あ"
sleep 0.5
capture text-tool
# The saved selections tab of the dock, over the sample with one selection saved in it.
selected="$session/saved-selection.quv"
python3 - "$sample" "$selected" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
doc["selections"] = [{"name": "eye", "rle": [5, 2, 2, 2, 5]}]
json.dump(doc, open(sys.argv[2], "w"), indent=2)
PY
launch '{}' "$selected"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 152)) 420 click 1
sleep 0.5
capture saved-selections
# The sample's one layer places a part, so its properties lie over the palette: the
# placement panel, cropped to the side column's top.
shot placement '{}' "$sample"
convert "$out/placement.png" -gravity NorthEast -crop 260x620+0+60 +repage "$out/placement.png" && echo "$out/placement.png (cropped)"
# Inside the sample's part, entered with the placement panel's button: the breadcrumbs
# over the tool options, the part's own canvas, layers and frames.
launch '{}' "$sample"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 55)) 157 click 1
sleep 1
capture part-entered
# The palette shots want a plain layer active: the sample with one over its placement.
plain="$session/plain-on-top.quv"
python3 - "$sample" "$plain" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
doc["layers"].append({"id": "layer-plain", "name": "Layer", "visible": True, "opacity": 1})
json.dump(doc, open(sys.argv[2], "w"), indent=2)
PY
# The palette panel over the sample document: the side column's top of the window shot.
shot palette '{}' "$plain"
convert "$out/palette.png" -gravity NorthEast -crop 260x620+0+60 +repage "$out/palette.png" && echo "$out/palette.png (cropped)"
# The slices and deformers tabs of the dock, each over the sample with a few of them; the
# tab that appears with the document is the active one. The side column's dock, cropped.
sliced="$session/slices.quv"
deformed="$session/deformers.quv"
python3 - "$sample" "$sliced" "$deformed" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
doc["slices"] = [{"id": "slice-1", "name": "head", "x": 0, "y": 0, "w": 8, "h": 8},
                 {"id": "slice-2", "name": "metadata", "x": 2, "y": 2, "w": 4, "h": 4, "export": False},
                 {"id": "slice-3", "name": "far away", "x": 900, "y": 0, "w": 4, "h": 4}]
json.dump(doc, open(sys.argv[2], "w"), indent=2)
doc.pop("slices")
doc["deformers"] = [{"id": "deformer-1", "name": "Tilt", "params": {"kind": "rotate", "degrees": 15}},
                    {"id": "deformer-2", "name": "Bend", "params": {"kind": "mesh", "cols": 1, "rows": 1,
                     "points": [{"x": 0, "y": 0}, {"x": 16, "y": 0}, {"x": 0, "y": 16}, {"x": 16, "y": 16}]}}]
json.dump(doc, open(sys.argv[3], "w"), indent=2)
PY
for shown in slices deformers; do
  shot "$shown" '{}' "$session/$shown.quv"
  convert "$out/$shown.png" -gravity SouthEast -crop 260x420+0+60 +repage "$out/$shown.png" && echo "$out/$shown.png (cropped)"
done
# A free transform of a pen stroke: its properties lie over the palette (cropped).
launch '{}' "$plain"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((52 + (WIDTH - 292) / 2 - 20)) $((HEIGHT / 2 - 70)) mousedown 1
xdotool mousemove_relative 30 10 mouseup 1
xdotool windowfocus --sync "$window" key ctrl+a
sleep 0.3
xdotool key shift+ctrl+t
sleep 0.5
capture transform-properties
convert "$out/transform-properties.png" -gravity NorthEast -crop 260x620+0+60 +repage "$out/transform-properties.png" && echo "$out/transform-properties.png (cropped)"


# The layer panel over a document of many layers: groups, a hidden, a locked and a
# labelled layer.
layered="$session/many-layers.quv"
python3 - "$sample" "$layered" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
layers = []
for g in range(3):
    gid = f"layer-group-{g}"
    for i in range(5):
        layers.append({"id": f"layer-{g}-{i}", "name": f"Part {g}.{i}", "visible": i != 3, "opacity": 1,
                       "parentId": gid, "locked": i == 4, "label": ["#E5484D", "#30A46C", "#3E63DD"][g] if i == 0 else None})
    layers.append({"id": gid, "name": f"Group {g}", "visible": True, "opacity": 1, "kind": "group"})
for i in range(6):
    layers.append({"id": f"layer-top-{i}", "name": f"Layer {i}", "visible": True, "opacity": 1})
for l in layers:
    if l.get("label") is None: l.pop("label", None)
doc["layers"] = [l for l in doc["layers"] if l.get("kind") != "clip"] + layers
doc["clips"] = []
json.dump(doc, open(sys.argv[2], "w"), indent=2)
PY
# Opened through the open dialog, as a user would.
launch '{}'
xdotool windowsize --sync "$window" 1280 1000
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+o
if dialog=$(timeout 15 xdotool search --sync --onlyvisible --name "Open" | head -1); then
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 5 "$layered"
  xdotool key Return
  sleep 1.5
fi
# The dock's splitter, 208 px over the window's foot, dragged up for a tall list.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 120)) $((HEIGHT - 208)) mousedown 1 \
  mousemove --window "$window" $((WIDTH - 120)) 200 mouseup 1
sleep 0.5
capture layers-many

# The canvas with a reference image laid under the sample's pixels, half opaque: the
# document file brings the placed reference back with it.
underlaid="$session/underlay.quv"
python3 - "$sample" "$underlaid" <<'PY'
import base64, json, struct, sys, zlib
doc = json.load(open(sys.argv[1]))
w = h = 16
rows = b"".join(b"\0" + b"".join(bytes((x * 16, y * 16, 200, 255)) for x in range(w)) for y in range(h))
chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
scale = min(doc["width"], doc["height"]) / w
doc["floats"] = [{"kind": "image", "x": 0, "y": 16, "zoom": 1, "pinned": False, "rot": 0, "flipH": False,
                  "flipV": False, "tabOnly": True, "name": "gradient", "smooth": True,
                  "png": base64.b64encode(png).decode(),
                  "placed": {"x": 0, "y": 0, "scale": scale, "opacity": 0.6, "above": False,
                             "desaturate": False, "visible": True}}]
json.dump(doc, open(sys.argv[2], "w"))
PY
shot canvas-underlay '{}' "$underlaid"

# The mesh tool's grid over the sample, the pointer over its middle showing the line a
# click would add.
launch '{}' "$sample"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((52 + (WIDTH - 292) / 2)) $((HEIGHT / 2))
xdotool key --window "$window" k
sleep 0.3
xdotool mousemove --window "$window" $((52 + (WIDTH - 292) / 2 + 3)) $((HEIGHT / 2 - 20))
sleep 0.5
capture canvas-mesh

# The parts panel over a document rich in parts: nested parts, unused ones and many
# uses. The dock shows its symbol tab for such a document by itself.
parted="$session/many-parts.quv"
python3 - "$sample" "$parted" <<'PY'
import base64, json, sys
doc = json.load(open(sys.argv[1]))
def image(w, h, seed):
    return base64.b64encode(bytes(((x + y + seed) % 3) + 1 for y in range(h) for x in range(w))).decode()
def clip(cid, name, size, frames, inner=()):
    layers = [{"id": f"{cid}-art", "name": name, "visible": True, "opacity": 1}]
    for i, child in enumerate(inner):
        layers.append({"id": f"{cid}-use-{i}", "name": child, "visible": True, "opacity": 1, "kind": "clip",
                       "placement": {"clipId": child, "from": 0, "to": frames - 1, "phase": 0, "repeat": "loop",
                                     "x": i, "y": i, "easing": "linear"}})
    return {"id": cid, "name": name, "width": size, "height": size, "frames": [{"durationMs": 100}] * frames,
            "layers": layers, "images": [image(size, size, n) for n in range(frames)],
            "cels": [{"layer": 0, "frame": f, "image": f} for f in range(frames)]}
clips = [clip("clip-eye", "Eye", 2, 1), clip("clip-head", "Head", 4, 2, ["clip-eye", "clip-eye"]),
         clip("clip-body", "Body", 6, 4, ["clip-head"]), clip("clip-tree", "Tree", 8, 1),
         clip("clip-coin", "Coin spin", 3, 6), clip("clip-spare", "Spare", 2, 1)]
doc["clips"] = clips
places = ["clip-body", "clip-tree", "clip-tree", "clip-coin", "clip-coin", "clip-coin"]
doc["layers"] = [l for l in doc["layers"] if l.get("kind") != "clip"] + [
    {"id": f"layer-place-{i}", "name": c, "visible": True, "opacity": 1, "kind": "clip",
     "placement": {"clipId": c, "from": 0, "to": len(doc["frames"]) - 1, "phase": 0, "repeat": "loop",
                   "x": i, "y": 0, "easing": "linear"}} for i, c in enumerate(places)]
json.dump(doc, open(sys.argv[2], "w"), indent=2)
PY
mkdir -p "$HOME/.dadoderov"
launch '{}' "$parted"
xdotool windowsize --sync "$window" 1280 1000
sleep 1
capture parts-panel


# The timeline over the maximal document, taller: its splitter dragged up so the grid
# shows many rows, and frame 04 with a layer order of its own, so an order-gap column
# shows the rows that change.
if [[ -f "$out/maximal.quv" ]]; then
  ordered="$session/maximal-ordered.quv"
  python3 - "$out/maximal.quv" "$ordered" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
roots = [l["id"] for l in doc["layers"] if not l.get("parentId")]
order = [l["id"] for l in doc["layers"]]
a, b = order.index(roots[-1]), order.index(roots[-2])
order[a], order[b] = order[b], order[a]
doc["frames"][3]["layerOrder"] = order
json.dump(doc, open(sys.argv[2], "w"))
PY
  launch '{}' "$ordered"
  xdotool windowsize --sync "$window" 1280 1000
  xdotool windowfocus --sync "$window"
  sleep 2
  # The timeline's splitter stands 145 px over the 24 px status line at first.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT - 167)) mousedown 1 \
    mousemove --window "$window" $((WIDTH / 2)) 420 mouseup 1
  sleep 0.5
  capture timeline-tall
fi

# The palette panel with the Lospec import dialog open over the sample: the actions
# button ("⋯") at the right end of the palette header, its fourth row, a slug typed.
launch '{}' "$plain"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 21)) 372 click 1
sleep 0.5
xdotool key --window "$window" Down Down Down Return
sleep 0.5
xdotool type --delay 5 "resurrect-64"
sleep 0.3
capture palette-lospec

# The preset picker from the palette's actions menu (its first row), the highlight moved
# down a row with the key: each row's strip, and the footer's of the highlighted one.
launch '{}' "$plain"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 21)) 372 click 1
sleep 0.5
xdotool key --window "$window" Down Return
sleep 0.5
xdotool key --window "$window" Down
sleep 0.3
capture palette-presets

# The timeline's name column over layers that show its marks: a clip and an alpha lock,
# opacity and outline badges, a group's lock over its child, and a part placed twice
# (the active placement's other one marked); then the popovers of the two badges. The
# timeline's splitter (249 px over the window's foot) is dragged up for the rows.
marked="$session/name-marks.quv"
python3 - "$sample" "$marked" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
placed = doc["layers"][0]
again = dict(placed, id="layer-p2", name="Placed again")
again["placement"] = dict(placed["placement"], x=0, y=0)
doc["layers"] = [
    {"id": "layer-base", "name": "Base", "visible": True, "opacity": 1},
    {"id": "layer-shade", "name": "Shade", "visible": True, "opacity": 1, "clipped": True, "alphaLocked": True},
    {"id": "layer-glow", "name": "Glow", "visible": True, "opacity": 0.5,
     "outline": {"color": 1, "width": 2, "shape": "square", "place": "outside"}},
    {"id": "layer-hat", "name": "Hat", "visible": True, "opacity": 1, "parentId": "layer-props"},
    {"id": "layer-props", "name": "Props", "visible": True, "opacity": 1, "kind": "group", "locked": True},
    again,
    placed,
]
json.dump(doc, open(sys.argv[2], "w"), indent=2)
PY
# nameShot <name> [x y]: the column, after a click at (x, y) in the window when given.
nameShot() {
  launch '{}' "$marked"
  xdotool windowsize --sync "$window" 1280 1000
  xdotool windowfocus --sync "$window"
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT - 249)) mousedown 1 \
    mousemove --window "$window" $((WIDTH / 2)) 520 mouseup 1
  sleep 0.5
  if [[ $# -eq 3 ]]; then
    xdotool mousemove --window "$window" "$2" "$3" click 1
    sleep 0.5
    # The outline popover is a window of its own: the screen's picture over the window.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"
    stopProgram
    echo "$out/$1.png"
    return
  fi
  capture "$1"
}
# The status bar with the pointer over the sample's placed white pixel at (1, 1): the
# colour under the cursor with its palette index, and the tool's icon (cropped).
launch '{}' "$sample"
xdotool windowsize --sync "$window" 1280 1000
sleep 1.5
xdotool mousemove --window "$window" 524 405
sleep 0.5
capture status-colour-under
convert "$out/status-colour-under.png" -gravity SouthWest -crop 640x40+0+0 +repage "$out/status-colour-under.png" &&
  echo "$out/status-colour-under.png (cropped)"
nameShot timeline-names
nameShot timeline-opacity-popover 168 803  # the Glow row's "50%"
nameShot timeline-outline-popover 133 803  # its "2px"

# The layer panel over the maximal document with a layer's properties dialog open, by a
# double-click on the second row's thumbnail (320 px over the window's foot).
if [[ -x "$maximalWriter" ]]; then
  launch '{}' "$out/maximal.quv"
  xdotool windowsize --sync "$window" 1280 1000
  xdotool windowfocus --sync "$window"
  sleep 2  # the resize settles before the rows are measured from the foot
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH - 155)) $((HEIGHT - 320)) \
    mousedown 1 sleep 0.03 mouseup 1 sleep 0.05 mousedown 1 sleep 0.03 mouseup 1
  sleep 0.5
  capture layer-properties-maximal
fi

# A terrain's own window over a document that saved it open: an 8 px base block at the
# canvas's corner, marked there, and a painted blob of cells assembled from it.
terrained="$session/terrain.quv"
python3 - "$terrained" <<'PY'
import base64, json, sys
w = h = 32
pixels = bytearray(w * h)
for y in range(24):
    for x in range(16):
        edge = x % 8 in (0, 7) or y % 8 in (0, 7)
        pixels[y * w + x] = 3 if edge else 2
cols, rows = 8, 6
shape = ["........", ".###....", ".#####..", "..####..", "...##...", "........"]
cells = bytes(1 if shape[r][c] == "#" else 0 for r in range(rows) for c in range(cols))
doc = {"version": 6, "width": w, "height": h, "palette": ["transparent", "#ffffff", "#5fa052", "#2f5e2b"],
       "frames": [{"durationMs": 100}], "layers": [{"id": "layer-base", "name": "Base", "visible": True, "opacity": 1}],
       "images": [base64.b64encode(bytes(pixels)).decode()], "cels": [{"layer": 0, "frame": 0, "image": 0}],
       "terrains": [{"name": "Grass", "tile": 8, "baseLayerId": "layer-base", "baseX": 0, "baseY": 0,
                     "cols": cols, "rows": rows, "cells": base64.b64encode(cells).decode()}],
       "floats": [{"kind": "terrain", "x": 520, "y": 16, "zoom": 4, "pinned": False, "rot": 0, "flipH": False,
                   "flipV": False, "tabOnly": True, "terrain": 0}]}
json.dump(doc, open(sys.argv[1], "w"))
PY
shot terrain-view '{}' "$terrained"
# The export dialogs over a plain copy of the sample with a tag, a 2:3 slice and a saved
# recipe: the sprite sheet dialog from Ctrl+E (bound for the shot), the others from the File menu's rows
# as the keys reach them (template 2nd, sequence 12th, recipes 14th, autotile 16th).
exporting="$session/exporting.quv"
python3 - "$sample" "$exporting" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
for key in ("paletteVariants", "activePaletteVariantId", "variants", "activeVariantId"):
    doc.pop(key, None)
    if isinstance(doc.get("palette"), dict):
        doc["palette"].pop(key, None)
doc["tags"] = [{"id": "tag-walk", "name": "walk", "from": 0, "to": len(doc["frames"]) - 1}]
doc["slices"] = [{"id": "slice-base", "name": "base", "x": 0, "y": 0, "w": 2, "h": 3}]
doc["exports"] = [{"name": "sheet", "kind": "spritesheet", "scale": 2}]
json.dump(doc, open(sys.argv[2], "w"), indent=2)
PY
# fileMenuShot <name> <row>: the File menu's row chosen with the keys, the dialog shot.
fileMenuShot() {
  launch '{}' "$exporting"
  sleep 1
  xdotool windowfocus --sync "$window"
  xdotool mousemove --window "$window" 20 12 click 1
  sleep 0.3
  for _ in $(seq 1 "$2"); do xdotool key Down; done
  xdotool key Return
  sleep 0.6
  capture "$1"
}
launch '{"keymap.file.exportSpriteSheet": ["Mod+E"]}' "$exporting"
sleep 1
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+e
sleep 0.6
capture dialog-sprite-sheet
fileMenuShot dialog-autotile-template 2
fileMenuShot dialog-sequence 12
fileMenuShot dialog-recipes 14
fileMenuShot dialog-autotile 16

# The window as it opens on small and scaled screens, over the sample: a 1280 x 720
# screen at scale 1, then a 1920 x 1080 screen at scale 2.
stopXvfb
XVFB_SCREEN=1280x720 startDisplay
shot screen-1280x720 '{}' "$sample"
stopXvfb
XVFB_SCREEN=1920x1080 startDisplay
export QT_SCALE_FACTOR=2
shot screen-1920x1080-scale2 '{}' "$sample"
unset QT_SCALE_FACTOR

sizeShots

# Each page of the settings dialog in both languages, opened with its key and chosen in
# its navigation over AT-SPI (in a D-Bus session of its own).
stopXvfb
startDisplay
startAccessibilityBus
# settingsPage <name>: presses the button, box or menu item of that name, one in an open
# dialog first: a page may share its name with a menu of the window ("表示" is both the
# Japanese Display page and the View menu).
settingsPage() {
  /usr/bin/python3 - "$program_pid" "$1" <<'PY'
import sys, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
pid, name = int(sys.argv[1]), sys.argv[2]
def walk(node, depth=0, inDialog=False):
    if node is None or depth > 60:
        return
    inDialog = inDialog or node.get_role_name() == "dialog"
    yield node, inDialog
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1, inDialog)
for _ in range(100):
    desktop = Atspi.get_desktop(0)
    apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    found = [(n, d) for a in apps if a is not None and a.get_process_id() == pid for n, d in walk(a)
             if n.get_role_name() in ("push button", "toggle button", "check box", "check menu item", "menu item")
             and n.get_name() == name]
    button = next((n for n, d in sorted(found, key=lambda f: not f[1])), None)
    if button is not None:
        Atspi.Action.do_action(button, 0)
        sys.exit(0)
    time.sleep(0.1)
sys.exit(f"no page button {name}")
PY
}
# The canvas while tools drag over the untitled document, each shot taken before the
# release: a line under the vertical mirror, a gradient, a selection with its size
# badge, and drawn cells under the colour-usage highlight; then a refused copy.
canvasAt() {  # dx dy: screen pixels from the canvas's middle
  echo $((52 + (WIDTH - 292) / 2 + $1)) $((HEIGHT / 2 + $2))
}
canvasDrag() {  # name, then the tool's keys, then from dx dy to dx dy
  local name=$1 tool=$2
  launch '{}'
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool windowfocus --sync "$window" key $tool
  sleep 0.3
  xdotool mousemove --window "$window" $(canvasAt "$3" "$4") mousedown 1
  xdotool mousemove --window "$window" $(canvasAt $((($3 + $5) / 2)) $((($4 + $6) / 2)))
  xdotool mousemove --window "$window" $(canvasAt "$5" "$6")
  sleep 0.5
  capture "$name"
}
canvasDrag canvas-line-mirrored "y l" -150 -90 -40 60
canvasDrag canvas-gradient "f f" -150 0 150 40
canvasDrag canvas-selection-badge m -100 -60 20 30
launch '{}'
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $(canvasAt -120 -40) mousedown 1
xdotool mousemove --window "$window" $(canvasAt 60 -10) mousemove --window "$window" $(canvasAt 100 60) mouseup 1
settingsPage "Highlight color usage"
sleep 0.2
capture canvas-color-usage
# Copy over an empty selection is refused: the selection tints red (shot within 400 ms).
launch '{}'
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool windowfocus --sync "$window" key m
xdotool mousemove --window "$window" $(canvasAt -100 -60) mousedown 1
xdotool mousemove --window "$window" $(canvasAt 0 0) mousemove --window "$window" $(canvasAt 40 30) mouseup 1
sleep 0.3
xdotool key ctrl+c
capture canvas-refused
for lang in en ja; do
  if [[ $lang == en ]]; then pages=(display:Display input:Input iso:Isometric keymap:Shortcuts color:Color agent:"AI Agent")
  else pages=(display:表示 input:入力 iso:アイソメトリック keymap:ショートカット color:色 agent:AIエージェント); fi
  for page in "${pages[@]}"; do
    launch "{\"ui.language\": \"$lang\"}" "$sample"
    sleep 1
    xdotool windowfocus --sync "$window" key ctrl+comma
    settingsPage "${page#*:}"
    sleep 0.5
    capture "settings-${page%%:*}-$lang"
  done
done
# The About dialog, the licence list and one opened row, by the end-to-end test that
# reaches them through the Help menu.
DAD_SCREENSHOT_DIR="$out" "$root/tests/e2e/about_licenses.sh" "$program"
