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

# shot <name> <settings json> [program args...]
shot() {
  local name=$1 settings=$2
  shift 2
  mkdir -p "$HOME/.dadoderov"
  printf '%s\n' "$settings" >"$HOME/.dadoderov/settings.json"
  startProgram "$@"
  sleep 1  # let the first frames settle
  import -window "$window" "$out/$name.png"
  stopProgram
  echo "$out/$name.png"
}

shot empty '{}'
shot sample '{}' "$sample"
shot dark '{"appearance.theme": "dark"}' "$sample"
shot japanese '{"ui.language": "ja"}' "$sample"

# The canvas zoomed in around the pointer with Ctrl and the wheel, over the sample.
printf '{}\n' >"$HOME/.dadoderov/settings.json"
startProgram "$sample"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((52 + (WIDTH - 292) / 2)) $((HEIGHT / 2))
xdotool keydown ctrl
for _ in 1 2 3 4 5 6 7 8; do xdotool click 4; done
xdotool keyup ctrl
sleep 0.5
import -window "$window" "$out/canvas-zoomed.png"
stopProgram
echo "$out/canvas-zoomed.png"
# The timeline over the maximal document: 64 layers by 64 frames.
maximalWriter="$root/build/bench/dad_maximal_document"
if [[ -x "$maximalWriter" ]]; then
  # Cropped to 96 x 96 so the file stays under the 64 MiB that a file handed over at
  # start may have; the timeline's 64 x 64 cells are what the shot is for.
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
# The palette panel over the sample document: the side column's top of the window shot.
shot palette '{}' "$sample"
convert "$out/palette.png" -gravity NorthEast -crop 260x620+0+60 +repage "$out/palette.png" && echo "$out/palette.png (cropped)"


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
printf '{}\n' >"$HOME/.dadoderov/settings.json"
startProgram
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
import -window "$window" "$out/layers-many.png"
stopProgram
echo "$out/layers-many.png"

# The layer panel over the maximal document with a layer's properties dialog open, by a
# double-click on the second row's thumbnail (320 px over the window's foot).
if [[ -x "$maximalWriter" ]]; then
  printf '{}\n' >"$HOME/.dadoderov/settings.json"
  startProgram "$out/maximal.quv"
  xdotool windowsize --sync "$window" 1280 1000
  xdotool windowfocus --sync "$window"
  sleep 2  # the resize settles before the rows are measured from the foot
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH - 155)) $((HEIGHT - 320)) \
    mousedown 1 sleep 0.03 mouseup 1 sleep 0.05 mousedown 1 sleep 0.03 mouseup 1
  sleep 0.5
  import -window "$window" "$out/layer-properties-maximal.png"
  stopProgram
  echo "$out/layer-properties-maximal.png"
fi
