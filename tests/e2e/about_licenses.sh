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
from atspi import Atspi, BUTTONS, TEXTS, program_root, walk, showing, named, until, press

pid, window, shots = int(sys.argv[1]), sys.argv[2], sys.argv[3]
PRUNED = ("dialog", "menu bar", "menu")  # to find the dialogs, not to look inside them or the menus

def step(what):
    print(f"{time.monotonic() - started:6.1f}s {what}", flush=True)

started = time.monotonic()

def shoot(name):
    time.sleep(0.5)  # let the dialog paint
    subprocess.run(["import", "-window", window, f"{shots}/{name}.png"], check=True)

root = program_root(pid)

# Help > About Dad Oderov.
about = until(lambda: [n for n in walk(root) if n.get_role_name() == "menu item"
                       and (n.get_name() or "").startswith("About Dad Oderov")], "no About entry")[0]
press(about)
until(lambda: named(root, "v0.19.0", TEXTS), "About never showed the version")
until(lambda: named(root, "Dad Oderov", TEXTS + ("image", "icon")), "About never showed the wordmark")
shoot("about")
step("About shown")

# Licenses: the list takes About's place, its rows once the list has loaded. The
# searches stay inside the dialog: the whole window is slow to walk over the bus.
press(until(lambda: named(root, "Licenses", BUTTONS), "no Licenses link")[0])
step("Licenses pressed")
box = until(lambda: [n for n in walk(root, stop_at=PRUNED) if n.get_role_name() == "dialog"
                     and n.get_name() == "Licenses" and showing(n)], "the licence list never opened")[0]
step("the list opened")
def listed(prefix):
    return [n for n in walk(box) if n.get_role_name() in BUTTONS and (n.get_name() or "").startswith(prefix)]

rows = until(lambda: listed("zlib "), "the list has no zlib row: %s" %
             [n.get_name() for n in walk(box) if n.get_role_name() in BUTTONS][:8])
step("the list shown")
assert listed("qt6-base "), "the list has no Qt row"
assert not [n for n in walk(root, stop_at=PRUNED) if n.get_role_name() == "dialog" and showing(n)
            and n.get_name() != "Licenses"], "About is still shown under the list"
shoot("licenses")

# One row opens to its licence text.
press(rows[0])
detail = until(lambda: [n for n in walk(box) if n.get_role_name() in TEXTS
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
press(until(lambda: named(box, "Back", BUTTONS), "no Back button")[0])
about_box = until(lambda: [n for n in walk(root, stop_at=PRUNED) if n.get_role_name() == "dialog" and showing(n)
                           and n.get_name() == "About Dad Oderov"], "Back did not return to About")[0]
assert named(about_box, "v0.19.0", TEXTS), "About lacks its version"
assert not [n for n in walk(root, stop_at=PRUNED) if n.get_role_name() == "dialog" and showing(n)
            and n.get_name() == "Licenses"], "the list is still shown"
print("About, the licence list, an opened row and back: all reached through AT-SPI")
PY
echo "screenshots in $capture_dir"
