#!/usr/bin/env bash
# The maximal document's sprite sheet (64 frames of 200 x 200, with its JSON) exported
# from the window against the same sheet from `dadoderov -b`, in the same run on a
# virtual display. The window's export goes through its flow as a user starts it: the
# sprite sheet dialog on Ctrl+E, Export pressed over AT-SPI, the path typed into the
# save dialog; it is timed from the Return that confirms the path to both files written.
# Batch mode is timed as a whole process (start-up and reading the document included);
# `dadoderov -b --list` on the same document times that start-up and reading alone, so
# the batch export's own share is shown too. Runs alternate; medians are compared.
# Target: the window at most 1.2 times batch mode.
#   bench/window_sheet_export.sh [BUILD_DIR] [RUNS] (default build and 5)
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-5}"
program="$build/dadoderov"
writer="$build/bench/dad_maximal_document"
for tool in "$program" "$writer"; do
  [[ -x "$tool" ]] || { echo "missing $tool (build dadoderov and dad_maximal_document)" >&2; exit 1; }
done
source "$root/tests/e2e/xvfb_session.sh"

mkdir -p "$session/window" "$session/batch"
doc="$session/maximal.quv"
"$writer" "$session/raw.quv"
# One recipe with the dialog's defaults, so that both write the same sheet.
python3 - "$session/raw.quv" "$doc" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
doc["exports"] = [{"name": "sheet", "kind": "spritesheet"}]
json.dump(doc, open(sys.argv[2], "w"))
PY

# waitFor <file>...: until every file is there (the one writer renames each into place
# whole), printing the time it happened in nanoseconds.
waitFor() {
  local f
  for f in "$@"; do
    until [[ -e "$f" ]]; do sleep 0.002; done
  done
  date +%s%N
}

# windowRun <n>: one export from the window, in milliseconds.
windowRun() {
  local png="$session/window/sheet-$1.png" dialog start end
  xdotool windowfocus --sync "$window"
  xdotool key --window "$window" ctrl+e
  pressNamed Export 30 >&2 || { cat "$session/program.log" >&2; exit 1; }
  dialog=$(timeout 30 xdotool search --sync --onlyvisible --name "Save" | head -1) || {
    echo "no save dialog" >&2; exit 1; }
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 2 "$png"
  start=$(date +%s%N)
  xdotool key Return
  end=$(waitFor "$png" "${png%.png}.json")
  echo $(((end - start) / 1000000))
}

batchRun() {
  local out="$session/batch/$1" start end
  mkdir -p "$out"
  start=$(date +%s%N)
  "$program" -b "$doc" --recipe sheet --out "$out" >/dev/null || { echo "batch mode failed" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

listRun() {
  local start end
  start=$(date +%s%N)
  "$program" -b "$doc" --list >/dev/null || { echo "batch mode failed" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

mkdir -p "$HOME/.dadoderov"
printf '%s\n' '{"keymap.file.exportSpriteSheet": ["Mod+E"]}' >"$HOME/.dadoderov/settings.json"
startAccessibilityBus
startProgram "$doc"
sleep 1
batchRun warm >/dev/null
windowRun warm >/dev/null
cmp -s "$session/window/sheet-warm.png" "$session/batch/warm/maximal.png" ||
  { echo "the window's sheet differs from batch mode's" >&2; exit 1; }
ours=()
theirs=()
reads=()
for ((i = 0; i < runs; i++)); do
  ours+=("$(windowRun "$i")")
  theirs+=("$(batchRun "$i")")
  reads+=("$(listRun)")
done
stopProgram
echo "runs: $runs each, alternating; medians; the same sheet, byte for byte"
echo "window export, Return to files written: $(median "${ours[@]}") ms (runs: ${ours[*]} ms)"
echo "dadoderov -b, whole process:            $(median "${theirs[@]}") ms (runs: ${theirs[*]} ms)"
echo "dadoderov -b --list, start and read:     $(median "${reads[@]}") ms (runs: ${reads[*]} ms)"
printf 'ratio, window / batch mode: %.2f (target 1.2)\n' "$(echo "$(median "${ours[@]}") / $(median "${theirs[@]}")" | bc -l)"
shares=$(echo "$(median "${theirs[@]}") - $(median "${reads[@]}")" | bc -l)
printf "ratio, window / batch mode's export alone (whole process less --list): %.2f\n" \
  "$(echo "$(median "${ours[@]}") / ($shares + 0.001)" | bc -l)"
