#!/usr/bin/env bash
# The About dialog and the licence list as a user reaches them, end to end on a virtual
# display and over AT-SPI: Help > About Dad Oderov shows the version, Licenses replaces
# it by the list, one row opens to its licence text, Back returns to About. Each state
# is photographed into $DAD_SCREENSHOT_DIR when it is set (scripts/screenshots.sh).
# about_licenses.sh <program>
program=$1
shots="${DAD_SCREENSHOT_DIR:-}"
source "$(dirname "$0")/xvfb_session.sh"

startAccessibilityBus

startProgram
capture_dir="${shots:-$session/shots}"
mkdir -p "$capture_dir"
# Debian's own Python, which has the GObject bindings.
/usr/bin/python3 - "$program_pid" "$window" "$capture_dir" <<'PY'
import subprocess, sys, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

pid, window, shots = int(sys.argv[1]), sys.argv[2], sys.argv[3]

def app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        a = desktop.get_child_at_index(i)
        if a is not None and a.get_process_id() == pid:
            return a
    return None

def walk(node, depth=0, prune=False):
    if node is None or depth > 60:
        return
    yield node
    # Pruned: not into the dialogs' contents nor the menus, only to find the dialogs.
    if prune and node.get_role_name() in ("dialog", "menu bar", "menu"):
        return
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1, prune)

def showing(n):
    return n.get_state_set().contains(Atspi.StateType.SHOWING)

def named(root, test, roles):
    return [n for n in walk(root) if n.get_role_name() in roles and test(n.get_name() or "") and showing(n)]

def step(what):
    print(f"{time.monotonic() - started:6.1f}s {what}", flush=True)

started = time.monotonic()

def until(check, what):
    for _ in range(100):
        found = check()
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError(what)

def press(n):
    names = [Atspi.Action.get_action_name(n, i) for i in range(Atspi.Action.get_n_actions(n))]
    choice = next(a for a in names if a.lower() in ("press", "click", "toggle"))
    Atspi.Action.do_action(n, names.index(choice))

def shoot(name):
    time.sleep(0.5)  # let the dialog paint
    subprocess.run(["import", "-window", window, f"{shots}/{name}.png"], check=True)

root = until(lambda: (lambda a: a if a is not None and a.get_child_count() > 0 else None)(app()),
             "the program never appeared on the accessibility bus")
buttons = ("push button", "toggle button", "check box")
texts = ("label", "static", "text")

# Help > About Dad Oderov.
about = until(lambda: [n for n in walk(root) if n.get_role_name() == "menu item"
                       and (n.get_name() or "").startswith("About Dad Oderov")], "no About entry")[0]
press(about)
until(lambda: named(root, lambda s: s == "v0.19.0", texts), "About never showed the version")
until(lambda: named(root, lambda s: s == "Dad Oderov", texts + ("image", "icon")), "About never showed the wordmark")
shoot("about")
step("About shown")

# Licenses: the list takes About's place, its rows once the list has loaded. The
# searches stay inside the dialog: the whole window is slow to walk over the bus.
press(until(lambda: named(root, lambda s: s == "Licenses", buttons), "no Licenses link")[0])
step("Licenses pressed")
box = until(lambda: [n for n in walk(root, 0, prune=True) if n.get_role_name() == "dialog"
                     and n.get_name() == "Licenses" and showing(n)], "the licence list never opened")[0]
step("the list opened")
def listed(prefix):
    return [n for n in walk(box) if n.get_role_name() in buttons and (n.get_name() or "").startswith(prefix)]

rows = until(lambda: listed("zlib "), "the list has no zlib row: %s" %
             [n.get_name() for n in walk(box) if n.get_role_name() in buttons][:8])
step("the list shown")
assert listed("qt6-base "), "the list has no Qt row"
assert not [n for n in walk(root, 0, prune=True) if n.get_role_name() == "dialog" and showing(n)
            and n.get_name() != "Licenses"], "About is still shown under the list"
shoot("licenses")

# One row opens to its licence text.
press(rows[0])
detail = until(lambda: [n for n in walk(box) if n.get_role_name() in ("text", "label", "static")
                        and (n.get_name() or "").startswith("zlib ") and showing(n)], "the zlib row never opened")
content = ""
for n in detail:
    try:
        content += Atspi.Text.get_text(n, 0, Atspi.Text.get_character_count(n))
    except Exception:
        pass
assert "Jean-loup Gailly" in content, content[:200]
shoot("license-row")
step("a row opened")

# Back returns to About.
press(until(lambda: named(box, lambda s: s == "Back", buttons), "no Back button")[0])
about_box = until(lambda: [n for n in walk(root, 0, prune=True) if n.get_role_name() == "dialog" and showing(n)
                           and n.get_name() == "About Dad Oderov"], "Back did not return to About")[0]
assert named(about_box, lambda s: s == "v0.19.0", texts), "About lacks its version"
assert not [n for n in walk(root, 0, prune=True) if n.get_role_name() == "dialog" and showing(n)
            and n.get_name() == "Licenses"], "the list is still shown"
print("About, the licence list, an opened row and back: all reached through AT-SPI")
PY
echo "screenshots in $capture_dir"
