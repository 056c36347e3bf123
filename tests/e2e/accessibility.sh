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
import sys, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

pid = int(sys.argv[1])

def app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        a = desktop.get_child_at_index(i)
        if a is not None and a.get_process_id() == pid:
            return a
    return None

def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)

def find(root, test):
    return [n for n in walk(root) if test(n)]

def role(n):
    return n.get_role_name()

def actions(n):
    try:
        return [Atspi.Action.get_action_name(n, i) for i in range(Atspi.Action.get_n_actions(n))]
    except Exception:
        return []

def run(n, name):
    names = actions(n)
    assert name in names, (n.get_name(), names)
    Atspi.Action.do_action(n, names.index(name))

def labels(root):
    return [n.get_name() for n in find(root, lambda n: role(n) == "label")]

root = None
for _ in range(200):
    root = app()
    if root is not None and root.get_child_count() > 0:
        break
    time.sleep(0.1)
assert root is not None, "the program never appeared on the accessibility bus"

def until(check, what):
    for _ in range(50):
        if check():
            return
        time.sleep(0.1)
    raise AssertionError(what)

# The status line's segments read as their text.
until(lambda: "Pencil" in labels(root), "no status segment reads Pencil")
assert not any(l.startswith("status") for l in labels(root)), labels(root)

# The rail's eraser chooses its tool through its action; the pen lets go.
buttons = find(root, lambda n: role(n) in ("push button", "toggle button", "check box"))
eraser = next(b for b in buttons if b.get_name().startswith("Eraser ("))
pen = next(b for b in buttons if b.get_name().startswith("Pen ("))
run(eraser, "Toggle")
until(lambda: "Eraser" in labels(root), "the status line never showed the eraser")
assert eraser.get_state_set().contains(Atspi.StateType.CHECKED), "eraser not ticked"
assert not pen.get_state_set().contains(Atspi.StateType.CHECKED), "pen still ticked"

# Key names off the Mac: the zoom button's hint names Alt, not the Mac's glyph.
zoom = next(b for b in buttons if b.get_name().startswith("Zoom ("))
assert "Alt+click" in zoom.get_name() and "⌥" not in zoom.get_name(), zoom.get_name()

# Every control has a name.
controls = ("push button", "toggle button", "check box", "radio button", "combo box", "text", "slider",
            "spin button", "menu item", "page tab")
unnamed = [f"{role(n)} under {n.get_parent().get_name() if n.get_parent() else '?'}"
           for n in walk(root)
           if role(n) in controls and n.get_state_set().contains(Atspi.StateType.SHOWING)
           and not (n.get_name() or "").strip()]
assert not unnamed, unnamed

# File > Quit Dad Oderov ends the program, with nothing to save.
quit_entry = next(n for n in walk(root) if role(n) == "menu item" and n.get_name().startswith("Quit Dad Oderov"))
run(quit_entry, next(a for a in actions(quit_entry) if a in ("Press", "press", "click", "Click")))
print("controls found by name; eraser chosen through AT-SPI; Quit sent")
PY
for _ in $(seq 1 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then echo "Quit did not end the program"; cat "$session/program.log"; exit 1; fi
wait "$program_pid" 2>/dev/null || true
program_pid=""
echo "the program ended through File > Quit"
