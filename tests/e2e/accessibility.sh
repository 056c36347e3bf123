#!/usr/bin/env bash
# The window as assistive technology sees it, end to end on a virtual display: the
# program starts in a D-Bus session of its own with the accessibility bus, and a client
# finds its controls over AT-SPI by their names. A tool button's action chooses the tool,
# the status line reads as text, key names are the platform's, and File > Quit ends the
# program.
# accessibility.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

startAccessibilityBus

startProgram
# Debian's own Python, which has the GObject bindings.
/usr/bin/python3 - "$program_pid" <<'PY'
import sys
from atspi import BUTTONS, checked, program_root, walk, showing, press, until

pid = int(sys.argv[1])

def role(n):
    return n.get_role_name()

def labels(root):
    return [n.get_name() for n in walk(root) if role(n) == "label"]

root = program_root(pid)

# The status line's segments read as their text.
until(lambda: "Pencil" in labels(root), "no status segment reads Pencil")
assert not any(l.startswith("status") for l in labels(root)), labels(root)

# The rail's eraser chooses its tool through its action; the pen lets go.
buttons = [n for n in walk(root) if role(n) in BUTTONS]
eraser = next(b for b in buttons if b.get_name().startswith("Eraser ("))
pen = next(b for b in buttons if b.get_name().startswith("Pen ("))
press(eraser, ("toggle",))
until(lambda: "Eraser" in labels(root), "the status line never showed the eraser")
assert checked(eraser), "eraser not ticked"
assert not checked(pen), "pen still ticked"

# Key names off the Mac: the zoom button's hint names Alt, not the Mac's glyph.
zoom = next(b for b in buttons if b.get_name().startswith("Zoom ("))
assert "Alt+click" in zoom.get_name() and "⌥" not in zoom.get_name(), zoom.get_name()

# Every control has a name.
controls = ("push button", "toggle button", "check box", "radio button", "combo box", "text", "slider",
            "spin button", "menu item", "page tab")
unnamed = [f"{role(n)} under {n.get_parent().get_name() if n.get_parent() else '?'}"
           for n in walk(root)
           if role(n) in controls and showing(n)
           and not (n.get_name() or "").strip()]
assert not unnamed, unnamed

# File > Quit Dad Oderov ends the program, with nothing to save.
quit_entry = next(n for n in walk(root) if role(n) == "menu item" and n.get_name().startswith("Quit Dad Oderov"))
press(quit_entry, ("press", "click"))
print("controls found by name; eraser chosen through AT-SPI; Quit sent")
PY
for _ in $(seq 1 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then echo "Quit did not end the program"; cat "$session/program.log"; exit 1; fi
wait "$program_pid" 2>/dev/null || true
program_pid=""
echo "the program ended through File > Quit"
