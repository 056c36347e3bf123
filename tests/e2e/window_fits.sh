#!/usr/bin/env bash
# The window fits small and scaled screens and keeps its size: on a 1280 x 720 screen
# at scale 1, and on a 1920 x 1080 screen at scale 2 with a kept 1600 x 1000 window
# (saved at scale 1), the window lies inside the screen; a pen stroke and a new layer
# leave its size as it was; and it can be made as small as the screen at scale 2 gives.
# window_fits.sh <program>
program=$1
state_dir() { echo "$HOME/.local/share/com.zudel.dadoderov"; }

# fits <screen w> <screen h>: the window's outer box lies on the screen.
fits() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "window ${WIDTH}x${HEIGHT}+${X}+${Y} on $1x$2"
  (( X >= 0 && Y >= 0 && X + WIDTH <= $1 && Y + HEIGHT <= $2 )) || {
    echo "the window does not fit the screen"
    exit 1
  }
}

# stroke: a pen drag across the middle of the window, then a new layer by its key.
stroke() {
  xdotool windowfocus --sync "$window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local cx=$((WIDTH / 3)) cy=$((HEIGHT / 2))
  xdotool mousemove --window "$window" "$cx" "$cy" mousedown 1
  for dx in $(seq 0 8 80); do xdotool mousemove --window "$window" $((cx + dx)) "$cy"; done
  xdotool mouseup 1
  xdotool key --window "$window" shift+n
  sleep 0.5
}

XVFB_SCREEN=1280x720 source "$(dirname "$0")/xvfb_session.sh"
startProgram
sleep 0.5
fits 1280 720
eval "$(xdotool getwindowgeometry --shell "$window")"
before="${WIDTH}x${HEIGHT}"
stroke
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "${WIDTH}x${HEIGHT}" == "$before" ]] || { echo "the window grew from $before to ${WIDTH}x${HEIGHT}"; exit 1; }
stopProgram
stopXvfb

# Scale 2 on 1920 x 1080: a kept 1600 x 1000 window comes back inside the screen, and the
# window goes down to the screen's 960 x 540 device-independent pixels.
XVFB_SCREEN=1920x1080 startDisplay
mkdir -p "$(state_dir)"
printf '{"x": 0, "y": 0, "width": 1600, "height": 1000, "maximized": false}\n' >"$(state_dir)/.window-state.json"
export QT_SCALE_FACTOR=2
startProgram
sleep 0.5
fits 1920 1080
xdotool windowsize --sync "$window" 1920 1080 || true
sleep 0.5
fits 1920 1080
eval "$(xdotool getwindowgeometry --shell "$window")"
(( WIDTH == 1920 && HEIGHT == 1080 )) || { echo "the window cannot fill the screen: ${WIDTH}x${HEIGHT}"; exit 1; }
stroke
eval "$(xdotool getwindowgeometry --shell "$window")"
(( WIDTH == 1920 && HEIGHT == 1080 )) || { echo "the window grew to ${WIDTH}x${HEIGHT}"; exit 1; }
echo "the window fits 1280x720 and 1920x1080 at scale 2"
