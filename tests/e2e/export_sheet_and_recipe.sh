#!/usr/bin/env bash
# Exports from the window end to end on a virtual display: a sprite sheet with JSON
# through its dialog and the real save dialog, read back as a loader would; then the
# document's saved recipe through Repeat Last Export, whose files must be the very
# bytes `dadoderov -b` writes for the same recipe.
# export_sheet_and_recipe.sh <program> <a .quv fixture>
program=$1
fixture=$2
source "$(dirname "$0")/xvfb_session.sh"

mkdir -p "$session/art" "$session/batch" "$session/sheet"
doc="$session/art/walk.quv"
python3 - "$fixture" "$doc" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
doc["exports"] = [{"name": "strip", "kind": "spritesheet", "scale": 2}, {"name": "frames", "kind": "sequence"}]
json.dump(doc, open(sys.argv[2], "w"))
PY
frames=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["frames"]))' "$doc")

# The sprite sheet dialog on a key of its own (the default keymap leaves it without one).
mkdir -p "$HOME/.dadoderov"
printf '%s\n' '{"keymap.file.exportSpriteSheet": ["Mod+E"]}' >"$HOME/.dadoderov/settings.json"
startAccessibilityBus
startProgram "$doc"
xdotool windowfocus --sync "$window"
sleep 0.5
# Ctrl+E: the sprite sheet dialog; its Export button, found by name; then the save dialog.
xdotool key --window "$window" ctrl+e
pressNamed Export || { cat "$session/program.log"; exit 1; }
target="$session/sheet/walk-sheet.png"
dialog=$(timeout 15 xdotool search --sync --onlyvisible --name "Save" | head -1) || {
  echo "no save dialog"; cat "$session/program.log"; exit 1; }
xdotool windowfocus --sync "$dialog"
xdotool type --delay 5 "$target"
xdotool key Return
json="$session/sheet/walk-sheet.json"
for _ in $(seq 1 100); do [[ -s "$json" ]] && break; sleep 0.1; done
[[ -s "$target" && -s "$json" ]] || { echo "the sheet was not written"; cat "$session/program.log"; exit 1; }
python3 - "$json" "$frames" "$(identify -format '%w %h' "$target")" <<'PY'
import json, sys
sheet = json.load(open(sys.argv[1]))
frames, (w, h) = int(sys.argv[2]), map(int, sys.argv[3].split())
entries = sheet["frames"].values() if isinstance(sheet["frames"], dict) else sheet["frames"]
entries = list(entries)
assert len(entries) == frames, (len(entries), frames)
assert sheet["meta"]["image"] == "walk-sheet.png", sheet["meta"]
assert sheet["meta"]["size"] == {"w": w, "h": h}, (sheet["meta"]["size"], w, h)
for e in entries:
    f = e["frame"]
    assert f["x"] + f["w"] <= w and f["y"] + f["h"] <= h, f
print("sheet", w, "x", h, "with", frames, "frames")
PY

# Shift+Ctrl+X with no recipe run yet: the document's first recipe, beside the document.
xdotool windowfocus --sync "$window"
xdotool key --window "$window" shift+ctrl+x
for _ in $(seq 1 100); do [[ -s "$session/art/walk.json" ]] && break; sleep 0.1; done
stopProgram
"$program" -b "$doc" --recipe strip --out "$session/batch" >/dev/null
written=0
for file in "$session"/batch/*; do
  cmp "$file" "$session/art/$(basename "$file")" || { echo "differs from batch mode: $(basename "$file")"; exit 1; }
  written=$((written + 1))
done
[[ $written -ge 2 ]] || { echo "batch mode wrote $written files"; exit 1; }
echo "repeat export wrote the same $written files as dadoderov -b"
