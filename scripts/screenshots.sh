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
  "$maximalWriter" "$out/maximal.quv"
  shot timeline-maximal '{}' "$out/maximal.quv"
fi
