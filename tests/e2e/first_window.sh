#!/usr/bin/env bash
# The first window on a 1280 x 720 screen, through the accessibility tree: it opens at its
# first-start size with the status line on the screen, still so when it fills the screen,
# and a preview window on the stage is found by its name with its buttons, one of which
# acts when pressed over AT-SPI.
# first_window.sh <program>
program=$1
XVFB_SCREEN=1280x720 source "$(dirname "$0")/xvfb_session.sh"

startAccessibilityBus
startProgram
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "first window ${WIDTH}x${HEIGHT}+${X}+${Y}"
(( WIDTH == 800 && HEIGHT == 600 )) || { echo "the first window is not 800 x 600"; exit 1; }

# onScreen: the status line's segments lie inside the 1280 x 720 screen.
onScreen() {
  /usr/bin/python3 - "$program_pid" <<'PY'
import sys
from atspi import extents, program_root, showing, until, walk
root = program_root(int(sys.argv[1]))
status = until(lambda: [n for n in walk(root) if n.get_role_name() == "label" and n.get_name() == "Pencil"
                        and showing(n)], "no status segment reads Pencil")[0]
box = extents(status)
print(f"status segment at {box.x},{box.y} {box.width}x{box.height}")
assert box.x >= 0 and box.y >= 0 and box.x + box.width <= 1280 and box.y + box.height <= 720, "off the screen"
PY
}
onScreen
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1280 720
sleep 0.5
onScreen

/usr/bin/python3 - "$program_pid" <<'PY'
import sys, time
from atspi import named, press, program_root, showing, until, walk
root = program_root(int(sys.argv[1]))
entry = until(lambda: next((n for n in walk(root) if n.get_role_name() == "menu item"
                            and n.get_name().startswith("Preview Window")), None), "no Preview Window entry")
press(entry, ("press", "click"))
preview = until(lambda: named(root, "Float window for untitled-1"), "the preview is not in the tree")[0]
names = {n.get_name() for n in walk(preview) if showing(n)}
for name in ("Always on top", "Close float", "Zoom in", "Flip Horizontal (view only)"):
    assert name in names, (name, sorted(names))
# Its close button closes it.
press(next(n for n in walk(preview) if n.get_name() == "Close float"))
until(lambda: not named(root, "Float window for untitled-1"), "the preview did not close")
print("the preview and its buttons were found by name; Close float closed it")
PY
echo "the first window fits 1280x720 and its preview is reachable by name"
